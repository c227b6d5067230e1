// Which cached answers may be written to the disk copy of the cache. The copy outlives the session on a shared
// computer, so an entry whose key holds a personal identifier (a passport or telephone number typed into a
// search or a duplicate check) lives in memory only. The reads that declare it live in shared/<domain>; the copy
// itself is written by the app, which asks `keptOnDisk` and nothing else.

/** Metadata of a read whose entry must never reach the disk. */
export const NOT_KEPT_ON_DISK = Object.freeze({ keepOnDisk: false });

/** Whether an entry with this metadata may go into the disk copy. */
export function keptOnDisk(meta: Readonly<Record<string, unknown>> | undefined): boolean {
  return meta?.keepOnDisk !== false;
}

/**
 * For a list whose key carries the text typed into its search box: kept off the disk while there is such text,
 * since people search by passport and telephone numbers as readily as by surnames. Spread into the read's options.
 */
export function offDiskWhileTyped(q: string | null | undefined): { meta?: typeof NOT_KEPT_ON_DISK } {
  return q === undefined || q === null || q.trim() === '' ? {} : { meta: NOT_KEPT_ON_DISK };
}
