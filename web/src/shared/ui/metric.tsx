import { useEffect, useState, type CSSProperties, type ReactNode } from 'react';

import { useReducedMotion } from './reduced-motion';
import './metric.css';

/** How much a value weighs on its screen; decides its size and colour. */
export type MetricTone = 'главный' | 'важный' | 'обычный' | 'тревожный' | 'приглушённый';

const TONE_CLASS: Record<MetricTone, string> = {
  главный: 'metric--main',
  важный: 'metric--block',
  обычный: 'metric--plain',
  тревожный: 'metric--alarm',
  приглушённый: 'metric--muted',
};

export const FLASH_MS = 1200;

interface Flash {
  /** The text the person has seen last. */
  seen: string;
  /** Grows with every change worth showing; a new value restarts the flash by drawing a fresh element. */
  generation: number;
  flashing: boolean;
}

/**
 * The one-time highlight of a changed value («свежесть»). The formatted text is compared, not the number, so a
 * recalculation that moved kopecks below the shown precision is no change. The first drawing never flashes
 * (entering a section would light up the whole screen), and with reduced motion the value changes quietly.
 */
export function useFreshnessFlash(text: string): { generation: number; flashing: boolean } {
  const reducedMotion = useReducedMotion();
  const [flash, setFlash] = useState<Flash>({ seen: text, generation: 0, flashing: false });
  if (flash.seen !== text) {
    // Adjusting state while rendering: the new text flashes in the same frame it appears.
    setFlash({
      seen: text,
      generation: reducedMotion ? flash.generation : flash.generation + 1,
      flashing: !reducedMotion,
    });
  }
  useEffect(() => {
    if (!flash.flashing) return;
    const timer = window.setTimeout(() => {
      setFlash((current) => ({ ...current, flashing: false }));
    }, FLASH_MS);
    return () => {
      window.clearTimeout(timer);
    };
  }, [flash.generation, flash.flashing]);
  return { generation: flash.generation, flashing: flash.flashing };
}

interface MetricProps {
  label: string;
  /** Already formatted text (money through formatKopecks and its kin). */
  value: string;
  /** What the number means and where it comes from. */
  note?: ReactNode;
  tone?: MetricTone;
}

/** One labelled value. Its label wraps rather than being cut: a cut label makes the value meaningless. */
export function Metric({ label, value, note, tone = 'обычный' }: MetricProps) {
  const { generation, flashing } = useFreshnessFlash(value);
  return (
    <dl className={`metric ${TONE_CLASS[tone]}`}>
      <dt className="metric__label">{label}</dt>
      <dd className="metric__value">
        <span
          key={generation}
          className={`metric__figure${flashing ? ' metric__figure--flash' : ''}`}
          data-flashing={flashing}
        >
          {value}
        </span>
      </dd>
      {note !== undefined && <dd className="metric__note">{note}</dd>}
    </dl>
  );
}

interface MetricRowProps {
  /** How many values share the row at most (2 to 5); fewer fit on a narrow container. */
  columns: 2 | 3 | 4 | 5;
  children: ReactNode;
}

/** Values side by side in equal parts of their container, wrapping onto more lines when it is narrow. */
export function MetricRow({ columns, children }: MetricRowProps) {
  return (
    <div className="metric-row">
      <div className="metric-row__grid" style={{ '--metric-columns': columns } as CSSProperties}>
        {children}
      </div>
    </div>
  );
}
