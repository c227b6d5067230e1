// The period proposed for creation. The client only proposes the month in which a period starts; the server
// computes the real bounds, so a period a day short cannot be made here.

import { shiftPeriod, type Period } from '@/shared/time/period';

import type { OfficialPeriodOut } from './types';

const DATE = /^(\d{4})-(\d{2})-\d{2}/;

/** The month a period starts in, read from its first day. */
export function startMonth(period: Pick<OfficialPeriodOut, 'date_from'>): Period | null {
  const parts = DATE.exec(period.date_from);
  return parts === null ? null : { year: Number(parts[1]), month: Number(parts[2]) };
}

/**
 * The month after the start of the most recent period (December → January of the next year); with no periods,
 * the current month from the 15th on, else the previous one (the period that is running today).
 */
export function proposedPeriod(
  periods: readonly Pick<OfficialPeriodOut, 'date_from'>[],
  today: Date,
): Period {
  let latest: Period | null = null;
  for (const period of periods) {
    const start = startMonth(period);
    if (start === null) continue;
    if (latest === null || start.year * 12 + start.month > latest.year * 12 + latest.month) latest = start;
  }
  if (latest !== null) return shiftPeriod(latest, 1);
  const current = { year: today.getFullYear(), month: today.getMonth() + 1 };
  return today.getDate() >= 15 ? current : shiftPeriod(current, -1);
}

const two = (n: number) => String(n).padStart(2, '0');

/** "15.12.2026 — 14.01.2027". */
export function proposedLabel(start: Period): string {
  const next = shiftPeriod(start, 1);
  return `15.${two(start.month)}.${start.year} — 14.${two(next.month)}.${next.year}`;
}
