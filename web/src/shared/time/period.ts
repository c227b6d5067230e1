// A period is a calendar month of the interface. It lives in the screen's address as "2026-08", so a link to May
// opens in May for a colleague, not in the colleague's current month.

export interface Period {
  year: number;
  /** 1 to 12. */
  month: number;
}

// The range the server accepts.
const FIRST_YEAR = 2000;
const LAST_YEAR = 2100;

const PERIOD_KEY = /^(\d{4})-(\d{2})$/;

const MONTH_TITLES = [
  'Январь',
  'Февраль',
  'Март',
  'Апрель',
  'Май',
  'Июнь',
  'Июль',
  'Август',
  'Сентябрь',
  'Октябрь',
  'Ноябрь',
  'Декабрь',
] as const;

/** The period of a key such as "2026-08"; anything absent, malformed or out of range is the current local month. */
export function parsePeriod(text: string | null | undefined, now: Date): Period {
  const parts = text === null || text === undefined ? null : PERIOD_KEY.exec(text);
  if (parts !== null) {
    // Both parts are at most four digits, checked above.
    const year = Number(parts[1]);
    const month = Number(parts[2]);
    if (year >= FIRST_YEAR && year <= LAST_YEAR && month >= 1 && month <= 12) return { year, month };
  }
  return { year: now.getFullYear(), month: now.getMonth() + 1 };
}

/** "2026-08". */
export function formatPeriodKey(period: Period): string {
  return `${period.year}-${period.month < 10 ? '0' : ''}${period.month}`;
}

/** "Август 2026": a screen is always captioned with a dated month, never "текущий период". */
export function formatPeriodTitle(period: Period): string {
  return `${MONTH_TITLES[period.month - 1] ?? String(period.month)} ${period.year}`;
}

/**
 * The period n months later (earlier for negative n), across year ends. A step that would leave the years the
 * server accepts keeps the period as it is, so the arrow simply stops at the edge.
 */
export function shiftPeriod(period: Period, months: number): Period {
  const index = period.year * 12 + (period.month - 1) + months;
  const year = Math.floor(index / 12);
  if (year < FIRST_YEAR || year > LAST_YEAR) return period;
  return { year, month: index - year * 12 + 1 };
}
