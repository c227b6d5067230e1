// Records in the shape the server sends, for the tests of the contour. Not a test file itself. Amounts are
// given as plain integers of kopecks and go through the same checks as an answer does.

import { checkedGrid, checkedPeriod, checkedRow, checkedTotals } from './api';
import type {
  ClosePreviewOut,
  OfficialGridOut,
  OfficialPeriodOut,
  OfficialRowOut,
  OfficialTotalsOut,
  ReopenPreviewOut,
  ReviewPanelOut,
  TrancheOut,
} from './types';

type Loose<T> = { [K in keyof T]?: unknown };

export function totalsOf(overrides: Loose<OfficialTotalsOut> = {}): OfficialTotalsOut {
  return checkedTotals({
    rows_count: 2,
    carried_in_rows: 0,
    gross_official: 10_000_000,
    writ_amount: 0,
    payable: 10_000_000,
    paid: 0,
    planned: 0,
    carried_out: 0,
    balance: 10_000_000,
    unsettled_rows: 2,
    unsettled_total: 10_000_000,
    overpaid_rows: 0,
    overpaid_total: 0,
    unpaid_tranches: 0,
    unpaid_total: 0,
    refused_rows: 0,
    ...overrides,
  } as OfficialTotalsOut);
}

export function officialPeriodOf(overrides: Partial<OfficialPeriodOut> = {}): OfficialPeriodOut {
  return checkedPeriod({
    id: 'op-8',
    date_from: '2026-08-15',
    date_to: '2026-09-15',
    last_day: '2026-09-14',
    title: '15.08.2026 — 14.09.2026',
    payroll_year: 2026,
    payroll_month: 8,
    status: 'open',
    status_title: 'открыт',
    closed_at: null,
    closed_by_name: null,
    version: 3,
    totals: totalsOf(),
    can_edit: true,
    blocked_reason: null,
    ...overrides,
  });
}

export function trancheOf(overrides: Loose<TrancheOut> = {}): TrancheOut {
  return {
    id: 't-1',
    official_row_id: 'r-1',
    kind: 'main',
    week_no: null,
    label: 'Основная выплата',
    amount: 1_000_000,
    paid_at: '2026-08-20T09:00:00Z',
    is_paid: true,
    is_reversed: false,
    reversal_of_id: null,
    reversal_basis: null,
    version: 1,
    ...overrides,
  } as TrancheOut;
}

export function officialRowOf(overrides: Loose<OfficialRowOut> = {}): OfficialRowOut {
  return checkedRow({
    id: 'r-1',
    official_period_id: 'op-8',
    employee_id: 'e-1',
    employee_name: 'Иванов Пётр',
    employee_status: 'работает',
    gross_official: 5_525_226,
    writ_percent: '25.00',
    writ_amount: 1_381_307,
    payable: 4_143_919,
    paid: 0,
    planned: 0,
    carried_out: 0,
    balance: 4_143_919,
    state: 'can_pay',
    state_title: 'можно платить',
    note: 'аванс по заявлению',
    is_carried_in: false,
    carried_from_period_id: null,
    carried_from_title: null,
    carry_refused_basis: null,
    flags: [],
    review_reason: null,
    tranche_count: 0,
    version: 7,
    tranches: [],
    ...overrides,
  } as OfficialRowOut);
}

export function reviewOf(overrides: Loose<ReviewPanelOut> = {}): ReviewPanelOut {
  return {
    carried_in_rows: 0,
    carried_in_total: 0,
    overpaid_rows: 0,
    overpaid_total: 0,
    unpaid_tranches: 0,
    unpaid_total: 0,
    refused_rows: 0,
    refused_total: 0,
    no_details_rows: 0,
    nothing_to_check: true,
    summary: '',
    ...overrides,
  } as ReviewPanelOut;
}

export const STATES = [
  { code: 'can_pay', title: 'можно платить' },
  { code: 'paid', title: 'выплачено' },
  { code: 'check_details', title: 'уточнить реквизиты' },
  { code: 'via_cashbox', title: 'через кассу' },
  { code: 'check_with_responsible', title: 'уточнить у ответственного' },
];

export function officialGridOf(overrides: Partial<OfficialGridOut> = {}): OfficialGridOut {
  const rows = overrides.rows ?? [officialRowOf()];
  return checkedGrid({
    period: officialPeriodOf(),
    rows,
    weeks: [1, 2],
    states: STATES,
    rows_shown: rows.length,
    rows_total: rows.length,
    review: reviewOf(),
    can_edit: true,
    blocked_reason: null,
    ...overrides,
  });
}

export function closePreviewOf(overrides: Loose<ClosePreviewOut> = {}): ClosePreviewOut {
  return {
    rows_total: 12,
    settled_rows: 9,
    carry_rows: 3,
    carry_total: 4_500_000,
    carry_people: 3,
    refused_rows: 0,
    refused_total: 0,
    overpaid_rows: 0,
    overpaid_total: 0,
    unpaid_tranches: 0,
    unpaid_total: 0,
    next_period_id: null,
    next_period_title: '15.09.2026 — 14.10.2026',
    blockers: [],
    summary: '',
    ...overrides,
  } as ClosePreviewOut;
}

export function reopenPreviewOf(overrides: Loose<ReopenPreviewOut> = {}): ReopenPreviewOut {
  return {
    carried_rows: 3,
    carried_total: 4_500_000,
    paid_rows: 0,
    paid_total: 0,
    paid_people: [],
    blockers: [],
    summary: '',
    ...overrides,
  } as ReopenPreviewOut;
}
