#pragma once
// SIGTERM and SIGINT end in a normal quit of the event loop. The window's web engine writes local storage
// lazily and the demo server's database folds its write-ahead log back on close: both need a clean shutdown.
namespace tarvel {
void quitOnTerminationSignals();
} // namespace tarvel
