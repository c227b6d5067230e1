import { vi } from 'vitest';

const DARK_QUERY = '(prefers-color-scheme: dark)';

/**
 * Stands in for the system's colour preference in tests: `matchMedia` answers the dark-preference query with the
 * current setting, and `switchTo` changes it the way the system does, telling every listener.
 */
export function fakeSystemPreference(dark: boolean | 'unknown') {
  if (dark === 'unknown') {
    // An engine without matchMedia cannot tell what the system prefers.
    vi.stubGlobal('matchMedia', undefined);
    return { switchTo: () => undefined, listeners: () => 0 };
  }
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    media: DARK_QUERY,
    addEventListener: (_type: 'change', listener: () => void) => listeners.add(listener),
    removeEventListener: (_type: 'change', listener: () => void) => listeners.delete(listener),
  };
  const other = {
    ...query,
    matches: false,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  };
  vi.stubGlobal(
    'matchMedia',
    vi.fn((media: string) => (media === DARK_QUERY ? query : other)),
  );
  return {
    switchTo(nowDark: boolean) {
      query.matches = nowDark;
      for (const listener of listeners) listener();
    },
    listeners: () => listeners.size,
  };
}
