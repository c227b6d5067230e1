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
  restoreStoredCopy(client, storage);
  const writer = keepStoredCopy(client, storage);
  // The copy is written up to a second after a change; a window closed within that second keeps the change.
  window.addEventListener('pagehide', () => {
    writer.flush();
  });
  return { client, forget: () => writer.forget() };
}
