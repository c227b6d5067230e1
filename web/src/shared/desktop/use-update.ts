import { useEffect, useState, useSyncExternalStore } from 'react';

import {
  отложитьОбновление,
  подписатьсяНаОбновление,
  состояниеОбновления,
  установитьОбновление,
  type СостояниеОбновления,
} from './update';

// Module-level, so the same function reaches every draw; it takes no argument from an event handler.
function postpone(): void {
  отложитьОбновление();
}

export interface Обновление extends СостояниеОбновления {
  /** The strip shows: an update is ready (or installing) and not postponed right now. */
  виден: boolean;
  /** "Обновить": install and restart. */
  обновить: () => Promise<void>;
  /** "Позже": hide for two hours. */
  отложить: () => void;
}

/**
 * The update state for the strip. While a postponement runs, a timer for exactly its remaining time makes the
 * component draw again, so the strip comes back when the postponement ends and not at some later redraw.
 */
export function useОбновление(): Обновление {
  const state = useSyncExternalStore(подписатьсяНаОбновление, состояниеОбновления);
  const postponedUntil = state.отложеноДо;
  // The clock as of the last draw that needed it; the timer below moves it on when the postponement ends.
  const [now, setNow] = useState(() => Date.now());

  useEffect(() => {
    const remaining = postponedUntil - Date.now();
    if (remaining <= 0) return;
    const timer = setTimeout(() => {
      // A timer fired early (a clock change) sets the clock anyway, and this effect then waits the rest.
      setNow(Date.now());
    }, remaining);
    return () => {
      clearTimeout(timer);
    };
  }, [postponedUntil, now]);

  const shown = state.этап !== 'нет' && state.версия !== null && now >= postponedUntil;
  return { ...state, виден: shown, обновить: установитьОбновление, отложить: postpone };
}
