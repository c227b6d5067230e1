#pragma once
// SIGTERM and SIGINT end in a normal quit of the event loop, so the database is closed properly and the
// write-ahead log is folded back, instead of the process dying in the middle of a write.
namespace demo {
void quitOnTerminationSignals();
} // namespace demo
