// Reads of the timesheet. Every path carries the month as "year" and "month"; identifiers in paths are
// percent-encoded. Hours are checked on arrival: the footers add them exactly, and a number where a decimal
// string belongs would fail the read with a plain message instead of showing a wrong sum.

import { request } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import { toDecimalString, type DecimalString, type ListResponse } from '@/shared/api/wire';

import type {
  CellOut,
  FillOut,
  GenerateOut,
  GridOut,
  GridRowOut,
  PeriodOut,
  SiteMonth,
  TotalsOut,
} from './types';

function decimalOrNull(value: unknown): DecimalString | null {
  return value === null || value === undefined ? null : toDecimalString(value);
}

export function checkedTotals(totals: TotalsOut): TotalsOut {
  return {
    ...totals,
    norm: decimalOrNull(totals.norm),
    norm_computed: decimalOrNull(totals.norm_computed),
    norm_override: decimalOrNull(totals.norm_override),
    fact: toDecimalString(totals.fact),
    shortfall: decimalOrNull(totals.shortfall),
    percent: decimalOrNull(totals.percent),
  };
}

function checkedPeriod(period: PeriodOut): PeriodOut {
  return { ...period, totals: checkedTotals(period.totals) };
}

// Cells are checked where they lie rather than copied: a site's month is tens of thousands of them, and the
// parsed answer belongs to this read alone.
function checkCell(cell: CellOut): void {
  decimalOrNull(cell.planned_hours);
  decimalOrNull(cell.hours);
}

function checkedRow(row: GridRowOut): GridRowOut {
  for (const cell of row.cells) checkCell(cell);
  return {
    ...row,
    total_hours: toDecimalString(row.total_hours),
    month_total_hours: decimalOrNull(row.month_total_hours),
  };
}

export function checkedGrid(grid: GridOut): GridOut {
  return { ...grid, period: checkedPeriod(grid.period), rows: grid.rows.map(checkedRow) };
}

export function checkedGenerate(answer: GenerateOut): GenerateOut {
  return { ...answer, totals: checkedTotals(answer.totals) };
}

export function checkedFill(answer: FillOut): FillOut {
  return { ...answer, totals: checkedTotals(answer.totals) };
}

export function sitePath(siteId: string, tail: string): string {
  return `/api/v1/timesheets/${encodeURIComponent(siteId)}/${tail}`;
}

export function monthQuery(at: SiteMonth, extra: Readonly<Record<string, string | number>> = {}): string {
  return queryString({ year: at.year, month: at.month, ...extra });
}

/** The sites this person may keep timesheets for, with each site's month. */
export async function fetchPeriods(
  year: number,
  month: number,
  q: string,
  signal?: AbortSignal,
): Promise<ListResponse<PeriodOut>> {
  const path = `/api/v1/timesheets${queryString({ year, month, q: q === '' ? null : q })}`;
  const list = await request<ListResponse<PeriodOut>>(path, signal === undefined ? {} : { signal });
  return { ...list, items: list.items.map(checkedPeriod) };
}

export async function fetchGrid(at: SiteMonth, signal?: AbortSignal): Promise<GridOut> {
  const grid = await request<GridOut>(
    `${sitePath(at.siteId, 'grid')}${monthQuery(at)}`,
    signal === undefined ? {} : { signal },
  );
  return checkedGrid(grid);
}
