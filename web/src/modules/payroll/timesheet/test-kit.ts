// Records in the shape the server sends, for the timesheet's tests. Not a test file itself.

import { toDecimalString } from '@/shared/api/wire';

import type { CellOut, GridOut, GridRowOut, PeriodOut, ShiftMark, TotalsOut } from './types';

export function totalsOf(overrides: Partial<Record<keyof TotalsOut, unknown>> = {}): TotalsOut {
  const text = (value: unknown) => (value === null ? null : toDecimalString(value));
  const merged = {
    norm: '558',
    norm_computed: '558',
    norm_override: null,
    fact: '0',
    shortfall: '558',
    percent: '0',
    days: 31,
    has_any_shift: false,
    unknown_reason: null,
    ...overrides,
  };
  return {
    norm: text(merged.norm),
    norm_computed: text(merged.norm_computed),
    norm_override: text(merged.norm_override),
    fact: toDecimalString(merged.fact),
    shortfall: text(merged.shortfall),
    percent: text(merged.percent),
    days: merged.days as number,
    has_any_shift: merged.has_any_shift as boolean,
    unknown_reason: merged.unknown_reason as string | null,
  };
}

export function periodOf(overrides: Partial<PeriodOut> = {}): PeriodOut {
  return {
    id: 'ts-1',
    site_id: 'site-1',
    site_name: 'Склад на Складской',
    year: 2026,
    month: 8,
    status: 'draft',
    entry_mode: 'by_shift',
    totals: totalsOf(),
    closed_at: null,
    closed_by_name: null,
    reopened_at: null,
    reopen_basis: null,
    version: 4,
    ...overrides,
  };
}

/** A day cell: hours and plan as decimal text, or null. */
export function day(
  date: string,
  hours: string | null,
  options: { plan?: string | null; mark?: ShiftMark } = {},
): CellOut {
  return {
    work_date: date,
    planned_hours: options.plan === undefined || options.plan === null ? null : toDecimalString(options.plan),
    hours: hours === null ? null : toDecimalString(hours),
    mark: options.mark ?? 'worked',
    is_month_total: false,
  };
}

export function rowOf(overrides: Partial<GridRowOut> = {}): GridRowOut {
  return {
    assignment_id: 'as-1',
    employee_id: 'e-1',
    employee_name: 'Иванов Пётр',
    post_id: 'post-1',
    post_name: 'КПП-1',
    schedule_type: 'сутки через трое',
    date_from: '2026-01-01',
    date_to: null,
    cells: [],
    total_hours: toDecimalString('0'),
    month_total_hours: null,
    ...overrides,
  };
}

/** The dates of August 2026. */
export const AUGUST = Array.from(
  { length: 31 },
  (_, index) => `2026-08-${String(index + 1).padStart(2, '0')}`,
);

export function gridOf(overrides: Partial<GridOut> = {}): GridOut {
  return {
    period: periodOf(),
    days: AUGUST,
    rows: [rowOf()],
    can_edit: true,
    blocked_reason: null,
    ...overrides,
  };
}
