import { beforeEach, describe, expect, it, vi } from 'vitest';

import bootScript from '../../../public/assets/theme-boot.js?raw';

import { fakeSystemPreference } from './fake-system';
import type * as ThemeModule from './theme';

// The module keeps the window's choice in memory, as a page does for its whole life; each case is a fresh page.
let theme: typeof ThemeModule;

beforeEach(async () => {
  vi.resetModules();
  theme = await import('./theme');
  window.localStorage.clear();
  document.documentElement.className = '';
  document.documentElement.removeAttribute('style');
});

const root = () => document.documentElement;

function onScreen() {
  return { dark: root().classList.contains('dark'), colorScheme: root().style.colorScheme };
}

// Storage that throws on every read, as it does when the web view forbids it.
const UNREADABLE = Symbol('unreadable storage');

function store(stored: string | null | typeof UNREADABLE) {
  if (stored === UNREADABLE) {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('хранилище недоступно', 'SecurityError');
    });
  } else if (stored !== null) {
    window.localStorage.setItem('tarvel.theme', stored);
  }
}

function refuseWrites() {
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('хранилище переполнено', 'QuotaExceededError');
  });
}

function runBootScript() {
  // The page runs this file as a classic script before anything else; here it runs against the same DOM.
  // eslint-disable-next-line @typescript-eslint/no-implied-eval -- our own file, read at build time
  const run = new Function(bootScript) as () => void;
  run();
}

describe('the stored choice on start-up, by the boot script and by the module alike', () => {
  const cases: {
    name: string;
    stored: string | null | typeof UNREADABLE;
    system: boolean | 'unknown';
    dark: boolean;
  }[] = [
    { name: 'nothing stored, light system', stored: null, system: false, dark: false },
    { name: 'nothing stored, dark system', stored: null, system: true, dark: true },
    { name: '"система", dark system', stored: 'система', system: true, dark: true },
    { name: '"тёмная", light system', stored: 'тёмная', system: false, dark: true },
    { name: '"светлая", dark system', stored: 'светлая', system: true, dark: false },
    { name: 'a foreign value, dark system', stored: 'dark', system: true, dark: true },
    { name: 'a foreign value, light system', stored: 'Тёмная', system: false, dark: false },
    { name: 'unreadable storage, dark system', stored: UNREADABLE, system: true, dark: true },
    { name: 'nothing stored, the system cannot tell', stored: null, system: 'unknown', dark: false },
    { name: '"тёмная", the system cannot tell', stored: 'тёмная', system: 'unknown', dark: true },
  ];

  const appliers: [who: string, apply: () => void][] = [
    ['boot script', runBootScript],
    ['module', () => theme.запуститьТему()],
  ];

  describe.each(appliers)('%s', (_who, apply) => {
    it.each(cases)('$name', ({ stored, system, dark }) => {
      store(stored);
      fakeSystemPreference(system);
      // Start from the opposite state, so that both adding and removing are seen to happen.
      root().classList.toggle('dark', !dark);

      apply();

      expect(onScreen()).toEqual({ dark, colorScheme: dark ? 'dark' : 'light' });
    });
  });
});

describe('выбраннаяТема', () => {
  it.each([
    [null, 'система'],
    ['светлая', 'светлая'],
    ['тёмная', 'тёмная'],
    ['система', 'система'],
    ['light', 'система'],
    ['', 'система'],
    [UNREADABLE, 'система'],
  ] as const)('stored %j reads as %j', (stored, choice) => {
    store(stored);
    expect(theme.выбраннаяТема()).toBe(choice);
  });
});

describe('выбратьТему', () => {
  it('stores the choice and applies it at once', () => {
    fakeSystemPreference(false);
    theme.выбратьТему('тёмная');
    expect(window.localStorage.getItem('tarvel.theme')).toBe('тёмная');
    expect(onScreen()).toEqual({ dark: true, colorScheme: 'dark' });

    theme.выбратьТему('система');
    expect(window.localStorage.getItem('tarvel.theme')).toBe('система');
    expect(onScreen()).toEqual({ dark: false, colorScheme: 'light' });
  });

  it('applies the choice for this window when storage refuses to keep it', () => {
    fakeSystemPreference(false);
    refuseWrites();

    theme.выбратьТему('тёмная');

    expect(onScreen()).toEqual({ dark: true, colorScheme: 'dark' });
    expect(theme.выбраннаяТема()).toBe('система');
    expect(theme.текущаяТема()).toBe('тёмная');
  });
});

describe('following the system', () => {
  it('with nothing stored, follows the system both ways without a restart', () => {
    const system = fakeSystemPreference(true);
    theme.запуститьТему();
    expect(onScreen().dark).toBe(true);

    system.switchTo(false);
    expect(onScreen()).toEqual({ dark: false, colorScheme: 'light' });
    system.switchTo(true);
    expect(onScreen()).toEqual({ dark: true, colorScheme: 'dark' });
  });

  it.each(['светлая', 'тёмная'] as const)('with "%s" chosen, a system change does nothing', (choice) => {
    const system = fakeSystemPreference(false);
    theme.запуститьТему();
    theme.выбратьТему(choice);
    const before = onScreen();

    system.switchTo(true);
    expect(onScreen()).toEqual(before);
    system.switchTo(false);
    expect(onScreen()).toEqual(before);
  });

  it('asks for the choice on every change, so returning to "система" follows again', () => {
    const system = fakeSystemPreference(false);
    theme.запуститьТему();
    theme.выбратьТему('светлая');
    system.switchTo(true);
    expect(onScreen().dark).toBe(false);

    theme.выбратьТему('система');
    expect(onScreen().dark).toBe(true);
    system.switchTo(false);
    expect(onScreen().dark).toBe(false);
  });

  it('goes by the choice of this window when storage refused it', () => {
    const system = fakeSystemPreference(false);
    refuseWrites();
    theme.запуститьТему();
    theme.выбратьТему('светлая');

    system.switchTo(true);
    expect(onScreen().dark).toBe(false);
  });

  it('stops watching when told to', () => {
    const system = fakeSystemPreference(false);
    const stop = theme.следитьЗаСистемой(() => 'система');
    system.switchTo(true);
    expect(onScreen().dark).toBe(true);

    stop();
    expect(system.listeners()).toBe(0);
    system.switchTo(false);
    expect(onScreen().dark).toBe(true);
  });
});
