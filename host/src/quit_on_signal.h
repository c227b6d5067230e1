#pragma once
// SIGTERM and SIGINT end in a normal quit of the event loop: the web engine writes local storage lazily,
// and only a clean shutdown keeps what the page stored just before.
namespace tarvel {
void quitOnTerminationSignals();
} // namespace tarvel
