import { useSyncExternalStore } from 'react';

// The system's "reduce motion" setting, watched live: a person who turns it on in the middle of the day expects
// the open window to calm down at once, not after a restart.

const QUERY = '(prefers-reduced-motion: reduce)';

function query(): MediaQueryList | null {
  return typeof window.matchMedia === 'function' ? window.matchMedia(QUERY) : null;
}

/** Whether the system asks for less motion now; no when the web view cannot tell. */
export function reducedMotionWanted(): boolean {
  return query()?.matches ?? false;
}

function subscribe(onChange: () => void): () => void {
  const list = query();
  if (list === null) return () => undefined;
  list.addEventListener('change', onChange);
  return () => {
    list.removeEventListener('change', onChange);
  };
}

export function useReducedMotion(): boolean {
  return useSyncExternalStore(subscribe, reducedMotionWanted, () => false);
}
