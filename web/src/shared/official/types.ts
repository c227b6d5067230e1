// The official payroll contour as it travels: periods from the 15th to the 15th, one row per person with its
// tranches, the writ orders of bailiffs, name matching for loading amounts, and the answers of closing and
// reopening. Money is whole kopecks (`Kopecks`), percentages are decimal strings (`DecimalString`), both checked
// on arrival by ./api.ts; dates are the server's texts ("2026-08-15"), instants ISO texts.

import type { DecimalString, Kopecks } from '@/shared/api/wire';

/** Row states; their words always come from the grid's `states`, never from here. */
export const ROW_STATES = [
  'can_pay',
  'paid',
  'check_details',
  'via_cashbox',
  'check_with_responsible',
] as const;
export type RowState = (typeof ROW_STATES)[number];

/** A row in this state has requisites to clarify; the review counts it. */
export const CHECK_DETAILS: RowState = 'check_details';

/** `carry_over` is made only by closing; a person enters `main` or `weekly`. */
export const TRANCHE_KINDS = ['main', 'weekly', 'carry_over'] as const;
export type TrancheKind = (typeof TRANCHE_KINDS)[number];
export type ManualTrancheKind = Exclude<TrancheKind, 'carry_over'>;

export const ROW_FLAGS = ['carried_in', 'overpaid', 'unpaid_tranches', 'carry_refused'] as const;
export type RowFlag = (typeof ROW_FLAGS)[number];

export const MATCH_VERDICTS = ['exact', 'fuzzy', 'ambiguous', 'not_found'] as const;
export type MatchVerdict = (typeof MATCH_VERDICTS)[number];

/** The status a closed period carries. */
export const CLOSED_STATUS = 'closed';

/** A period's totals, over the whole period before any filter. Counts are integers, amounts kopecks. */
export interface OfficialTotalsOut {
  rows_count: number;
  carried_in_rows: number;
  gross_official: Kopecks;
  writ_amount: Kopecks;
  payable: Kopecks;
  paid: Kopecks;
  planned: Kopecks;
  carried_out: Kopecks;
  balance: Kopecks;
  unsettled_rows: number;
  unsettled_total: Kopecks;
  overpaid_rows: number;
  /** Positive; never added to the unsettled total. */
  overpaid_total: Kopecks;
  unpaid_tranches: number;
  unpaid_total: Kopecks;
  refused_rows: number;
}

export interface OfficialPeriodOut {
  id: string;
  /** First day, inclusive. */
  date_from: string;
  /** Bound, exclusive: the 15th already belongs to the next period. */
  date_to: string;
  /** Last day shown to people (the 14th). */
  last_day: string;
  /** "15.07.2026 — 14.08.2026", assembled by the server. */
  title: string;
  /** The linked pay-sheet month. */
  payroll_year: number;
  payroll_month: number;
  status: string;
  status_title: string;
  closed_at: string | null;
  closed_by_name: string | null;
  version: number;
  totals: OfficialTotalsOut;
  can_edit: boolean;
  blocked_reason: string | null;
}

export interface TrancheOut {
  id: string;
  official_row_id: string;
  kind: TrancheKind;
  week_no: number | null;
  /** "Основная выплата", "Неделя 3", "Сторно · Неделя 3". */
  label: string;
  /** Negative for a reversal record. */
  amount: Kopecks;
  paid_at: string | null;
  is_paid: boolean;
  is_reversed: boolean;
  /** Set on the reversal record itself. */
  reversal_of_id: string | null;
  reversal_basis: string | null;
  version: number;
}

export interface OfficialRowOut {
  id: string;
  official_period_id: string;
  employee_id: string;
  employee_name: string;
  employee_status: string | null;
  gross_official: Kopecks;
  writ_percent: DecimalString | null;
  writ_amount: Kopecks;
  payable: Kopecks;
  paid: Kopecks;
  /** Tranches without a date; does not reduce the balance. */
  planned: Kopecks;
  carried_out: Kopecks;
  /** Negative: an overpayment. */
  balance: Kopecks;
  state: string;
  state_title: string;
  note: string | null;
  is_carried_in: boolean;
  carried_from_period_id: string | null;
  carried_from_title: string | null;
  carry_refused_basis: string | null;
  flags: string[];
  review_reason: string | null;
  tranche_count: number;
  version: number;
  tranches: TrancheOut[];
}

/** What was not applied and why, by name. */
export interface SkippedOut {
  id?: string | null;
  label: string;
  reason: string;
}

export interface StateOptionOut {
  code: string;
  title: string;
}

export interface ReviewPanelOut {
  carried_in_rows: number;
  carried_in_total: Kopecks;
  overpaid_rows: number;
  overpaid_total: Kopecks;
  unpaid_tranches: number;
  unpaid_total: Kopecks;
  refused_rows: number;
  refused_total: Kopecks;
  no_details_rows: number;
  nothing_to_check: boolean;
  summary: string;
}

export interface OfficialGridOut {
  period: OfficialPeriodOut;
  rows: OfficialRowOut[];
  /** Numbers of the weekly columns. */
  weeks: number[];
  states: StateOptionOut[];
  /** After the filter. */
  rows_shown: number;
  /** In the period: tells an empty period from a filter that found nothing. */
  rows_total: number;
  review: ReviewPanelOut;
  can_edit: boolean;
  blocked_reason: string | null;
}

export interface WritOrderOut {
  id: string;
  employee_id: string;
  employee_name: string;
  percent: DecimalString;
  document_number: string | null;
  basis: string;
  date_from: string;
  /** Null: open-ended. */
  date_to: string | null;
  is_active: boolean;
}

export interface WritOrderIn {
  employee_id: string;
  percent: string;
  basis: string;
  date_from: string;
  date_to?: string | null;
  document_number?: string | null;
}

/** A person's official history. */
export interface EmployeeCircuitOut {
  employee_id: string;
  employee_name: string;
  rows: OfficialRowOut[];
  totals: OfficialTotalsOut;
  writ_orders: WritOrderOut[];
}

export interface ClosePreviewOut {
  rows_total: number;
  settled_rows: number;
  carry_rows: number;
  carry_total: Kopecks;
  carry_people: number;
  refused_rows: number;
  refused_total: Kopecks;
  overpaid_rows: number;
  overpaid_total: Kopecks;
  unpaid_tranches: number;
  unpaid_total: Kopecks;
  /** Null: the next period will be created. */
  next_period_id: string | null;
  next_period_title: string;
  /** Empty: closing is allowed. */
  blockers: string[];
  summary: string;
}

export interface CloseOut {
  period: OfficialPeriodOut;
  carried_rows: number;
  carried_total: Kopecks;
  carried_people: number;
  next_period_id: string;
  next_period_title: string;
}

export interface ReopenPreviewOut {
  carried_rows: number;
  carried_total: Kopecks;
  /** Carried rows already paid from. */
  paid_rows: number;
  paid_total: Kopecks;
  paid_people: string[];
  blockers: string[];
  summary: string;
}

export interface ReopenOut {
  period: OfficialPeriodOut;
  reverted_rows: number;
  reverted_total: Kopecks;
}

/** One pasted line: the amount exactly as pasted; only the server parses money. */
export interface MatchLineIn {
  name: string;
  amount: string;
}

export interface EmployeeCandidateOut {
  employee_id: string;
  employee_name: string;
  status: string | null;
}

export interface MatchRowOut {
  /** 1-based line of the paste. */
  line: number;
  raw_name: string;
  /** Null when it could not be parsed. */
  amount: Kopecks | null;
  amount_error: string | null;
  verdict: MatchVerdict;
  employee_id: string | null;
  employee_name: string | null;
  /** How a match differs from exact. */
  note: string | null;
  candidates: EmployeeCandidateOut[];
}

/** Nothing is written by matching. */
export interface MatchOut {
  rows: MatchRowOut[];
  exact_count: number;
  fuzzy_count: number;
  ambiguous_count: number;
  not_found_count: number;
  ready_count: number;
  ready_total: Kopecks;
  summary: string;
}

export interface ImportRowIn {
  employee_id: string;
  gross_official: number;
}

/**
 * One row of a bulk load. The load overwrites the whole row, so every field is the row's current value except
 * the one being changed; `version` is the row's as shown (null for a new row), and the server leaves a row that
 * changed meanwhile out of the load, naming it in `skipped`.
 */
export interface RowIn {
  /**
   * The row's own identifier when a row on screen is changed: a person can hold two rows in one period (his own
   * and one carried in), and the person alone does not say which of them the change is for. Absent for a new row.
   */
  id?: string;
  employee_id: string;
  gross_official: number;
  writ_percent: string | null;
  /** Null or empty: unchanged. */
  state: string | null;
  note: string | null;
  version: number | null;
}

export interface RowsLoadedOut {
  loaded: number;
  skipped: SkippedOut[];
  /** Built without the screen's filter: never put into the cache. */
  grid: OfficialGridOut;
}

export interface BulkStateOut {
  changed: number;
  skipped: SkippedOut[];
  grid: OfficialGridOut;
}

export interface BulkPayOut {
  /** Tranches paid by this action. */
  paid: number;
  /** Marked before. */
  already_paid: number;
  skipped: SkippedOut[];
  grid: OfficialGridOut;
}

export interface TrancheIn {
  kind: ManualTrancheKind;
  /** Strictly positive. */
  amount: number;
  week_no: number | null;
  /** Null: entered, not yet paid. */
  paid_at: string | null;
}
