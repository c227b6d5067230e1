import { ChevronRight } from 'lucide-react';
import { useEffect, useId, useState, type CSSProperties, type ReactNode } from 'react';
import { Link } from 'react-router';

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

/**
 * What an indicator tile shows in place of its number. Three states are kept apart because they mean different
 * things: a value; a zero, which always says why it is zero; and an unknown figure, which says what it is
 * computed from and what is still missing — never a dash, a zero or a spinner.
 */
export type KpiTileBody =
  | { kind: 'value'; figure: string }
  | { kind: 'zero'; figure: string; reason: string }
  | { kind: 'unknown'; reason: string; expectedFrom: string };

interface KpiTileProps {
  title: string;
  body: KpiTileBody;
  /** What the figure counts; shown under a value. */
  footnote?: string | null;
  /** Where the tile leads. An unknown figure never links: there is nothing to look at yet. */
  to?: string | null;
}

function KpiFigure({ figure, zero }: { figure: string; zero: boolean }) {
  const { generation, flashing } = useFreshnessFlash(figure);
  return (
    <span
      key={generation}
      className={`kpi-tile__figure${zero ? ' kpi-tile__figure--zero' : ''}${flashing ? ' metric__figure--flash' : ''}`}
    >
      {figure}
    </span>
  );
}

/** One indicator of a summary: a bordered group named by its title, the whole tile a link when it has one. */
export function KpiTile({ title, body, footnote = null, to = null }: KpiTileProps) {
  const titleId = useId();
  const link = to !== null && body.kind !== 'unknown' ? to : null;
  const content = (
    <>
      <span className="kpi-tile__top">
        <span id={titleId} className="kpi-tile__title">
          {title}
        </span>
        {link !== null && (
          <span className="kpi-tile__more">
            Подробно
            <ChevronRight aria-hidden="true" />
          </span>
        )}
      </span>
      {body.kind === 'unknown' ? (
        <>
          <span className="kpi-tile__reason kpi-tile__reason--unknown">{body.reason}</span>
          <span className="kpi-tile__note">{body.expectedFrom}</span>
        </>
      ) : (
        <>
          <KpiFigure figure={body.figure} zero={body.kind === 'zero'} />
          {body.kind === 'zero' ? (
            <span className="kpi-tile__note">{body.reason}</span>
          ) : (
            footnote !== null && <span className="kpi-tile__note">{footnote}</span>
          )}
        </>
      )}
    </>
  );
  return (
    <div className="kpi-tile" role="group" aria-labelledby={titleId} data-state={body.kind}>
      {link === null ? (
        <div className="kpi-tile__body">{content}</div>
      ) : (
        <Link to={link} className="kpi-tile__body kpi-tile__body--link">
          {content}
        </Link>
      )}
    </div>
  );
}
