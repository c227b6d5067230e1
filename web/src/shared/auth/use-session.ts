import { useSyncExternalStore } from 'react';

import { getSession, subscribeSession, type SessionState } from './session';

/** The session as it is now, kept current as it changes. */
export function useSession(): SessionState {
  return useSyncExternalStore(subscribeSession, getSession);
}
