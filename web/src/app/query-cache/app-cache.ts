import type { QueryClient } from '@tanstack/react-query';

import { подтвердитьКоманду } from '@/shared/ui/toasts/confirmation';

import { createQueryClient, setCommandSuccessHandler } from './query-client';
import { keepStoredCopy, restoreStoredCopy } from './stored-copy';

type Storage = Parameters<typeof restoreStoredCopy>[1];

// Storage that cannot be reached (a locked profile, strict privacy settings) leaves the cache in memory only.
const NO_STORAGE: Storage = {
  getItem: () => null,
  setItem: () => undefined,
  removeItem: () => undefined,
};

function pageStorage(): Storage {
  try {
    return window.localStorage;
  } catch {
    return NO_STORAGE;
  }
}

/** The name of the restore's span on the page's performance timeline. */
export const RESTORE_MEASURE = 'tarvel: stored copy restored';

// The code of the sections whose answers can come back from disk, by the first part of their keys.
const SECTION_CODE: Readonly<Record<string, () => Promise<unknown>>> = {
  money: () => import('@/modules/money/money-section'),
  people: () => import('@/modules/people/people-section'),
};

/**
 * Starts loading the code of every section the restored copy holds answers for. The restored rows are worth
 * little if the screen that shows them first waits for its code: on start that code would be asked for only when
 * the screen is reached, after the session is back, one wait after the other.
 */
export function preloadRestoredSections(client: QueryClient): void {
  const sections = new Set<string>();
  for (const query of client.getQueryCache().getAll()) {
    const [first] = query.queryKey;
    if (typeof first === 'string') sections.add(first);
  }
  for (const section of sections) {
    // A failed load is tried again by the screen itself, which shows the failure where it belongs.
    SECTION_CODE[section]?.().catch(() => undefined);
  }
}

export interface AppCache {
  client: QueryClient;
  /** Forgets every cached server answer, in memory and on disk. */
  forget: () => Promise<void>;
}

/**
 * The cache of the whole interface, with the previous run's answers already in it. Called once at start, before
 * anything is drawn.
 */
export function startQueryCache(): AppCache {
  const client = createQueryClient();
  // Every successful command that declared a phrase says so in a toast, whichever screen sent it.
  setCommandSuccessHandler(подтвердитьКоманду);
  const storage = pageStorage();
  const restoring = performance.now();
  restoreStoredCopy(client, storage);
  // On the page's timeline, so a trace of the start shows what the copy costs before the first frame.
  performance.measure(RESTORE_MEASURE, { start: restoring });
  preloadRestoredSections(client);
  const writer = keepStoredCopy(client, storage);
  // The copy is written up to a second after a change; a window closed within that second keeps the change.
  window.addEventListener('pagehide', () => {
    writer.flush();
  });
  return { client, forget: () => writer.forget() };
}
