// The copy of the cache that survives a restart: the answers of the previous session are written to the page's
// local storage and read back at start, before the first request goes out, so the first frame already shows the
// previous data with its time mark and fresh data replace it a moment later.
//
// The copy is read synchronously before anything is drawn, and written by our own throttle rather than the
// library's persister: the first frame must not wait for an asynchronous restore, and a write that is due must
// be cancellable, so that after a sign-out nothing of the previous person is written back to disk.

import { dehydrate, hydrate, type DehydratedState, type QueryClient } from '@tanstack/react-query';

import { keptOnDisk } from '@/shared/cache/kept-on-disk';

export const STORED_COPY_KEY = 'tarvel.query-cache';
/** The version of the copy's shape; a copy of any other version is deleted at start. */
export const STORED_COPY_BUSTER = 'tarvel-1';
export const STORED_COPY_MAX_AGE_MS = 24 * 60 * 60 * 1000;
export const WRITE_INTERVAL_MS = 1000;

// The reads that declare an entry memory-only live in shared code, which may not reach into the app.
export { NOT_KEPT_ON_DISK } from '@/shared/cache/kept-on-disk';

export interface StoredCopy {
  buster: string;
  /** When this copy was written, milliseconds since the epoch. */
  timestamp: number;
  clientState: DehydratedState;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem' | 'removeItem'>;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function removeCopy(storage: Storage): void {
  try {
    storage.removeItem(STORED_COPY_KEY);
  } catch {
    // Storage failures never reach the person.
  }
}

/** The copy as it would be written now: successful entries only, never a command. */
export function storedCopyOf(client: QueryClient, now: number): StoredCopy {
  return {
    buster: STORED_COPY_BUSTER,
    timestamp: now,
    clientState: dehydrate(client, {
      shouldDehydrateQuery: (query) => query.state.status === 'success' && keptOnDisk(query.meta),
      shouldDehydrateMutation: () => false,
    }),
  };
}

/**
 * Puts the stored copy into the cache with its old data and times. A copy without a time, older than a day, of
 * another version or unreadable is deleted and the cache starts empty. Synchronous, so nothing is drawn and no
 * read is sent before it has finished.
 */
export function restoreStoredCopy(client: QueryClient, storage: Storage, now: number = Date.now()): void {
  let text: string | null;
  try {
    text = storage.getItem(STORED_COPY_KEY);
  } catch {
    return;
  }
  if (text === null) return;
  try {
    const copy: unknown = JSON.parse(text);
    if (
      !isRecord(copy) ||
      typeof copy.timestamp !== 'number' ||
      copy.timestamp <= 0 ||
      now - copy.timestamp > STORED_COPY_MAX_AGE_MS ||
      copy.buster !== STORED_COPY_BUSTER ||
      !isRecord(copy.clientState) ||
      !Array.isArray(copy.clientState.queries)
    ) {
      removeCopy(storage);
      return;
    }
    // Commands are never taken back from disk, whatever an older copy holds.
    hydrate(client, { queries: copy.clientState.queries as DehydratedState['queries'], mutations: [] });
  } catch {
    removeCopy(storage);
  }
}

export interface StoredCopyWriter {
  /** Writes at once what is due, for a page that is about to go away. */
  flush(): void;
  /**
   * Cancels reads in flight and the due write, then empties the cache and deletes the copy. Changes made
   * meanwhile are not written: they are the previous person's.
   */
  forget(): Promise<void>;
  stop(): void;
}

/**
 * Keeps the stored copy current: after a change of the cache the whole copy is written again, at most once a
 * second; every change within that second lands in the same write. A write that fails (storage full) is dropped;
 * the copy on disk is then older but still valid.
 */
export function keepStoredCopy(client: QueryClient, storage: Storage): StoredCopyWriter {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let forgetting = 0;

  const write = () => {
    timer = null;
    try {
      storage.setItem(STORED_COPY_KEY, JSON.stringify(storedCopyOf(client, Date.now())));
    } catch {
      // Dropped silently, see above.
    }
  };
  const cancelWrite = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const unsubscribe = client.getQueryCache().subscribe((event) => {
    if (forgetting > 0 || timer !== null) return;
    if (event.type !== 'added' && event.type !== 'removed' && event.type !== 'updated') return;
    timer = setTimeout(write, WRITE_INTERVAL_MS);
  });

  return {
    flush() {
      if (timer === null || forgetting > 0) return;
      cancelWrite();
      write();
    },
    async forget() {
      forgetting += 1;
      cancelWrite();
      try {
        await client.cancelQueries();
        client.clear();
        removeCopy(storage);
      } finally {
        forgetting -= 1;
      }
    },
    stop() {
      cancelWrite();
      unsubscribe();
    },
  };
}
