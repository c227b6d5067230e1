// Self-update of the desktop program. The interface is built into the program, so a correction reaches people
// only with a new build: the program looks for one every few minutes, downloads it silently, and offers to
// install it on the strip at the bottom of the window. Everything here is silent on failure: a failed check is
// news about the system's own work, not the person's, and the next round tries again.

import { hostInvoke, isDesktopWindow } from './host-bridge';

/** "нет": nothing found (or still downloading); "готово": downloaded, offered; "ставится": installing. */
export type ЭтапОбновления = 'нет' | 'готово' | 'ставится';

export interface СостояниеОбновления {
  этап: ЭтапОбновления;
  /** The version of the downloaded update, shown on the strip. */
  версия: string | null;
  /** Until when the strip is hidden, in milliseconds since the epoch; 0: not postponed. */
  отложеноДо: number;
}

/** The first half-minute of a run belongs to work, not to the update check. */
export const ПАУЗА_ПЕРЕД_ПЕРВОЙ_ПРОВЕРКОЙ_МС = 30_000;
/** A check every five minutes; the answer is about one line. */
export const ПЕРИОД_ПРОВЕРКИ_МС = 5 * 60_000;
/** "Позже" hides the strip for two hours. */
export const ОТСРОЧКА_МС = 2 * 60 * 60_000;

const INITIAL: СостояниеОбновления = { этап: 'нет', версия: null, отложеноДо: 0 };

let state: СостояниеОбновления = INITIAL;
const listeners = new Set<() => void>();

/**
 * The update the host has downloaded and verified; at most one per run. `installed` remembers that the
 * package is already in place when only the restart failed, so the next press restarts instead of asking the
 * host to install a package it no longer has.
 */
let downloaded: { version: string; installed: boolean } | null = null;
let runningCheck: Promise<boolean> | null = null;

function change(changes: Partial<СостояниеОбновления>): void {
  state = { ...state, ...changes };
  for (const listener of listeners) listener();
}

/** The state as it is now; the same object until something changes. */
export function состояниеОбновления(): СостояниеОбновления {
  return state;
}

export function подписатьсяНаОбновление(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** "Позже": the strip hides for two hours; the checks go on meanwhile without downloading again. */
export function отложитьОбновление(now: number = Date.now()): void {
  change({ отложеноДо: now + ОТСРОЧКА_МС });
}

function offeredVersion(answer: unknown): string | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const version = (answer as { version?: unknown }).version;
  return typeof version === 'string' && version.trim() !== '' ? version : null;
}

async function checkRound(): Promise<boolean> {
  if (!(await isDesktopWindow())) return false;
  try {
    // The host compares the offered version with the running one and checks the manifest; null: no update.
    const version = offeredVersion(await hostInvoke('updater|check'));
    if (version === null) return false;
    // Downloaded now, so that "Обновить" later does not mean waiting for megabytes over a slow site line. The
    // host keeps the package only when its signature holds.
    await hostInvoke('updater|download');
    downloaded = { version, installed: false };
    change({ этап: 'готово', версия: version });
    return true;
  } catch {
    return false;
  }
}

/** One round of the check: true when an update is downloaded and waits to be installed after it. */
export function проверитьОбновление(): Promise<boolean> {
  if (downloaded !== null) return Promise.resolve(true);
  // A round that outlives the period (a slow download) is joined rather than started twice.
  runningCheck ??= checkRound().finally(() => {
    runningCheck = null;
  });
  return runningCheck;
}

/**
 * Installs the downloaded update and restarts the program; only when the person pressed the button. A failure
 * puts the state back to "готово" so that the button can be pressed again; nothing else is shown.
 */
export async function установитьОбновление(): Promise<void> {
  const update = downloaded;
  if (update === null || state.этап === 'ставится') return;
  change({ этап: 'ставится' });
  try {
    if (!update.installed) {
      await hostInvoke('updater|install');
      update.installed = true;
    }
    await hostInvoke('process|restart');
  } catch {
    change({ этап: 'готово' });
  }
}

/**
 * The check cycle, started once when the interface starts and running on the sign-in screen too: the first
 * round after 30 seconds, then one every 5 minutes. Rounds are not awaited by the timer. There is no check on
 * focus: a finance director's window leaves and returns dozens of times a morning. The returned action stops
 * both timers.
 */
export function следитьЗаОбновлениями(): () => void {
  let repeating: ReturnType<typeof setInterval> | undefined;
  const check = () => {
    void проверитьОбновление();
  };
  const first = setTimeout(() => {
    check();
    repeating = setInterval(check, ПЕРИОД_ПРОВЕРКИ_МС);
  }, ПАУЗА_ПЕРЕД_ПЕРВОЙ_ПРОВЕРКОЙ_МС);
  return () => {
    clearTimeout(first);
    if (repeating !== undefined) clearInterval(repeating);
  };
}
