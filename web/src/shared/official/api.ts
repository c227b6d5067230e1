// Reads of the official contour and the checks every answer passes on arrival: amounts as whole kopecks,
// percentages as decimal strings. A float where kopecks belong, or a number where a percent text belongs, fails
// the read with a plain message instead of putting a wrong figure into a column that is summed.

import { request, type DownloadedFile } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import { checkedMoney, toDecimalString, toKopecks, type ListResponse } from '@/shared/api/wire';
import { exportOfficialPeriod as exportPeriodFile } from '@/shared/reports/api';

import type {
  BulkPayOut,
  BulkStateOut,
  ClosePreviewOut,
  CloseOut,
  EmployeeCircuitOut,
  MatchOut,
  OfficialGridOut,
  OfficialPeriodOut,
  OfficialRowOut,
  OfficialTotalsOut,
  ReopenOut,
  ReopenPreviewOut,
  ReviewPanelOut,
  RowsLoadedOut,
  TrancheOut,
  WritOrderOut,
} from './types';

export const OFFICIAL_API = '/api/v1/official';

const id = encodeURIComponent;

export const officialPaths = {
  periods: `${OFFICIAL_API}/periods`,
  period: (periodId: string, tail: string) => `${OFFICIAL_API}/periods/${id(periodId)}/${tail}`,
  row: (rowId: string, tail: string) => `${OFFICIAL_API}/rows/${id(rowId)}/${tail}`,
  tranche: (trancheId: string, tail: string) => `${OFFICIAL_API}/tranches/${id(trancheId)}/${tail}`,
  employee: (employeeId: string) => `${OFFICIAL_API}/employees/${id(employeeId)}`,
  writOrders: `${OFFICIAL_API}/writ-orders`,
};

const TOTALS_MONEY = [
  'gross_official',
  'writ_amount',
  'payable',
  'paid',
  'planned',
  'carried_out',
  'balance',
  'unsettled_total',
  'overpaid_total',
  'unpaid_total',
] as const;

export function checkedTotals(totals: OfficialTotalsOut): OfficialTotalsOut {
  return checkedMoney(totals, TOTALS_MONEY);
}

export function checkedPeriod(period: OfficialPeriodOut): OfficialPeriodOut {
  return { ...period, totals: checkedTotals(period.totals) };
}

export function checkedTranche(tranche: TrancheOut): TrancheOut {
  return { ...tranche, amount: toKopecks(tranche.amount) };
}

function percentOrNull(value: unknown) {
  return value === null || value === undefined ? null : toDecimalString(value);
}

export function checkedRow(row: OfficialRowOut): OfficialRowOut {
  return {
    ...checkedMoney(row, [
      'gross_official',
      'writ_amount',
      'payable',
      'paid',
      'planned',
      'carried_out',
      'balance',
    ]),
    writ_percent: percentOrNull(row.writ_percent),
    tranches: row.tranches.map(checkedTranche),
  };
}

function checkedReview(review: ReviewPanelOut): ReviewPanelOut {
  return checkedMoney(review, ['carried_in_total', 'overpaid_total', 'unpaid_total', 'refused_total']);
}

export function checkedGrid(grid: OfficialGridOut): OfficialGridOut {
  return {
    ...grid,
    period: checkedPeriod(grid.period),
    rows: grid.rows.map(checkedRow),
    review: checkedReview(grid.review),
  };
}

export function checkedWritOrder(order: WritOrderOut): WritOrderOut {
  return { ...order, percent: toDecimalString(order.percent) };
}

export function checkedCircuit(circuit: EmployeeCircuitOut): EmployeeCircuitOut {
  return {
    ...circuit,
    rows: circuit.rows.map(checkedRow),
    totals: checkedTotals(circuit.totals),
    writ_orders: circuit.writ_orders.map(checkedWritOrder),
  };
}

export function checkedClosePreview(preview: ClosePreviewOut): ClosePreviewOut {
  return checkedMoney(preview, ['carry_total', 'refused_total', 'overpaid_total', 'unpaid_total']);
}

export function checkedClose(answer: CloseOut): CloseOut {
  return { ...checkedMoney(answer, ['carried_total']), period: checkedPeriod(answer.period) };
}

export function checkedReopenPreview(preview: ReopenPreviewOut): ReopenPreviewOut {
  return checkedMoney(preview, ['carried_total', 'paid_total']);
}

export function checkedReopen(answer: ReopenOut): ReopenOut {
  return { ...checkedMoney(answer, ['reverted_total']), period: checkedPeriod(answer.period) };
}

export function checkedMatch(answer: MatchOut): MatchOut {
  return {
    ...checkedMoney(answer, ['ready_total']),
    rows: answer.rows.map((row) => checkedMoney(row, ['amount'])),
  };
}

export function checkedLoaded(answer: RowsLoadedOut): RowsLoadedOut {
  return { ...answer, grid: checkedGrid(answer.grid) };
}

export function checkedBulkState(answer: BulkStateOut): BulkStateOut {
  return { ...answer, grid: checkedGrid(answer.grid) };
}

export function checkedBulkPay(answer: BulkPayOut): BulkPayOut {
  return { ...answer, grid: checkedGrid(answer.grid) };
}

const withSignal = (signal?: AbortSignal) => (signal === undefined ? {} : { signal });

/** Newest first. Without a year: every period. */
export async function fetchPeriods(
  year: number | null,
  signal?: AbortSignal,
): Promise<ListResponse<OfficialPeriodOut>> {
  const list = await request<ListResponse<OfficialPeriodOut>>(
    `${officialPaths.periods}${queryString({ year })}`,
    withSignal(signal),
  );
  return { ...list, items: list.items.map(checkedPeriod) };
}

/** The server filters, so that the counters of the answer use the same selection; empty texts filter nothing. */
export async function fetchGrid(
  periodId: string,
  state: string,
  q: string,
  signal?: AbortSignal,
): Promise<OfficialGridOut> {
  const query = queryString({ state: state === '' ? null : state, q: q === '' ? null : q });
  const grid = await request<OfficialGridOut>(
    `${officialPaths.period(periodId, 'grid')}${query}`,
    withSignal(signal),
  );
  return checkedGrid(grid);
}

export async function fetchClosePreview(periodId: string, signal?: AbortSignal): Promise<ClosePreviewOut> {
  return checkedClosePreview(
    await request<ClosePreviewOut>(officialPaths.period(periodId, 'close-preview'), withSignal(signal)),
  );
}

export async function fetchReopenPreview(periodId: string, signal?: AbortSignal): Promise<ReopenPreviewOut> {
  return checkedReopenPreview(
    await request<ReopenPreviewOut>(officialPaths.period(periodId, 'reopen-preview'), withSignal(signal)),
  );
}

export async function fetchEmployeeCircuit(
  employeeId: string,
  signal?: AbortSignal,
): Promise<EmployeeCircuitOut> {
  return checkedCircuit(
    await request<EmployeeCircuitOut>(officialPaths.employee(employeeId), withSignal(signal)),
  );
}

/** Without a person: everybody's orders. */
export async function fetchWritOrders(
  employeeId: string | null,
  activeOnly: boolean,
  signal?: AbortSignal,
): Promise<ListResponse<WritOrderOut>> {
  const query = queryString({ employee_id: employeeId, active_only: activeOnly });
  const list = await request<ListResponse<WritOrderOut>>(
    `${officialPaths.writOrders}${query}`,
    withSignal(signal),
  );
  return { ...list, items: list.items.map(checkedWritOrder) };
}

/** The period's workbook, "Официальный контур {title}.xlsx". */
export function exportOfficialPeriod(periodId: string, title: string): Promise<DownloadedFile> {
  return exportPeriodFile(periodId, title);
}
