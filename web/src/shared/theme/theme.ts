// The colour theme. The choice belongs to the machine, not to the user account (it is about the monitor and the
// light in the room), so it lives in the page's local storage and not on the server.
//
// The stored choice is first applied by public/assets/theme-boot.js, a blocking script in <head>, because this
// module runs only after the first frame could already have been painted light. The boot script repeats
// `темаИзХранилища`, `тёмнаяЛи` and what `применитьТему` does to the root element; theme.test.ts runs both
// against one table of cases.

export type Тема = 'система' | 'светлая' | 'тёмная';

export const ТЕМЫ: readonly Тема[] = ['система', 'светлая', 'тёмная'];

export const КЛЮЧ_ТЕМЫ = 'tarvel.theme';

/** The class on <html> under which the style sheet switches every colour role to the dark set. */
export const КЛАСС_ТЁМНОЙ = 'dark';

const DARK_QUERY = '(prefers-color-scheme: dark)';

export function этоТема(value: unknown): value is Тема {
  return value === 'система' || value === 'светлая' || value === 'тёмная';
}

/** Anything but one of the three choices (nothing stored, an old or foreign value) means following the system. */
export function темаИзХранилища(stored: string | null): Тема {
  return этоТема(stored) ? stored : 'система';
}

/** The theme actually on screen for a choice, given what the system prefers now. */
export function тёмнаяЛи(theme: Тема, systemDark: boolean): boolean {
  return theme === 'тёмная' || (theme === 'система' && systemDark);
}

/** The stored choice; storage that cannot be read counts as nothing stored. */
export function выбраннаяТема(): Тема {
  try {
    return темаИзХранилища(window.localStorage.getItem(КЛЮЧ_ТЕМЫ));
  } catch {
    return 'система';
  }
}

function systemQuery(): MediaQueryList | null {
  return typeof window.matchMedia === 'function' ? window.matchMedia(DARK_QUERY) : null;
}

/** Whether the system prefers dark now; no when the web view cannot tell. */
export function системнаяТёмная(): boolean {
  return systemQuery()?.matches ?? false;
}

// The choice this window lives by. It differs from the stored one only when storing failed: the press must not
// look ignored, so the choice holds until the window closes.
let windowChoice: Тема | null = null;

const listeners = new Set<() => void>();

/** The choice in force in this window: the one made here, or else the stored one. */
export function текущаяТема(): Тема {
  return windowChoice ?? выбраннаяТема();
}

/**
 * Puts the theme on the root element: the class that switches the colour roles, and the colour scheme, so that
 * what the web view draws itself (scroll bars, date pickers, text selection) follows too. Nothing else in the
 * interface touches either.
 */
export function применитьТему(theme: Тема): void {
  const dark = тёмнаяЛи(theme, системнаяТёмная());
  const root = document.documentElement;
  root.classList.toggle(КЛАСС_ТЁМНОЙ, dark);
  root.style.colorScheme = dark ? 'dark' : 'light';
  for (const listener of listeners) listener();
}

/** Stores the choice and applies it at once; a refusal to store still applies it. */
export function выбратьТему(theme: Тема): void {
  windowChoice = theme;
  try {
    window.localStorage.setItem(КЛЮЧ_ТЕМЫ, theme);
  } catch {
    // Private mode or a full disk: the theme holds for this window, which is all the person asked for now.
  }
  применитьТему(theme);
}

/**
 * Re-applies the theme on every change of the system preference while the choice is "система" at that moment.
 * The choice is asked for on each change rather than fixed at the start, because the person may switch between
 * following the system and a fixed theme at any time. Returns the way to stop watching.
 */
export function следитьЗаСистемой(source: () => Тема): () => void {
  const query = systemQuery();
  if (query === null) return () => undefined;
  const onChange = () => {
    if (source() === 'система') применитьТему('система');
  };
  query.addEventListener('change', onChange);
  return () => {
    query.removeEventListener('change', onChange);
  };
}

/**
 * Start-up of the page: the boot script has already applied the stored choice; this applies it again from the
 * one place the interface uses from now on and starts the watch, which lasts for the life of the page.
 */
export function запуститьТему(): () => void {
  применитьТему(текущаяТема());
  return следитьЗаСистемой(текущаяТема);
}

/** Tells the listener whenever the theme is applied; for the switch's icon. Returns the way to stop. */
export function подписатьсяНаТему(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Whether the dark theme is on screen now, read from the root element that the style sheet reads too. */
export function тёмнаяНаЭкране(): boolean {
  return document.documentElement.classList.contains(КЛАСС_ТЁМНОЙ);
}
