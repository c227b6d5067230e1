#pragma once
// Reading the store from several threads. The thread that opened a Database owns the connection every write
// goes through; any other thread that runs a statement gets a connection of its own to the same file, opened
// for reading only: SQLite in WAL mode lets readers run beside the one writer, each on a snapshot of the last
// commit. A reading connection stays open as long as the store, so it suits long-lived worker threads. An
// in-memory store has no file to share and is used from its own thread only.
#include "storage/database.h"

namespace demo {

// Whether other threads may read through this store (a file, not ":memory:").
bool sharesReads(const Database& db);

// Whether the calling thread is the one that opened the store and writes through it.
bool onWritingThread(const Database& db);

// One read of a request on a reading thread: every statement between construction and destruction sees the
// store as one commit left it, even while the writer commits the next. Transactions a handler opens inside it
// join it. On a reading thread begin() opens a deferred transaction (the snapshot is fixed by its first
// statement), never a write lock.
class ReadSnapshot {
  public:
    explicit ReadSnapshot(Database& db) : tx_(db) {}

  private:
    Transaction tx_; // never committed: a reader has nothing to keep, and rolling back ends the snapshot
};

} // namespace demo
