// Pay sheets and payout marks as they travel. Money is whole kopecks (`Kopecks`); hours, rates and norms are
// exact decimal strings (`DecimalString`); both are checked on arrival by ./api.ts. Instants are the server's
// ISO texts, dates its "2026-08-15" texts. A key marked `?` may be absent: a newer or older server, or a field
// the role may not see.
//
// Two `amounts` maps exist, on the tariff row (accruals) and on the person (deductions and off-tariff accruals);
// they are never added together: a person with two posts has one deduction, not two.

import type { DecimalString, Kopecks } from '@/shared/api/wire';
import type { PayrollColumnOut, TemplateBriefOut } from '@/shared/org/templates';

export type { PayrollColumnOut, PayrollTemplateOut, TemplateBriefOut } from '@/shared/org/templates';

export const SHEET_STATUSES = ['draft', 'review', 'approved', 'paid', 'closed'] as const;
export type SheetStatus = (typeof SHEET_STATUSES)[number];

export const ROW_TYPES = ['hourly', 'salary'] as const;
export type RowType = (typeof ROW_TYPES)[number];

export const RATE_MODES = ['by_period', 'by_target', 'direct'] as const;
export type RateMode = (typeof RATE_MODES)[number];

/** Column codes whose value lives in a field of its own rather than in an `amounts` map. */
export const DEDICATED_COLUMNS = [
  'hours',
  'rate',
  'accrued',
  'advance',
  'official_paid',
  'official_rest',
  'total',
] as const;
export type DedicatedColumn = (typeof DEDICATED_COLUMNS)[number];

/** Further codes the screens know by name. */
export const PAYOUT_DETAILS_COLUMN = 'payout_details';
export const SALARY_ON_SITES_COLUMN = 'salary_on_sites';
export const BONUS_OTHER_COLUMN = 'bonus_other';

export const EXPLAIN_DIRECTIONS = ['accrual', 'deduction', 'total', 'info'] as const;
export type ExplainDirection = (typeof EXPLAIN_DIRECTIONS)[number];

export const EXPORT_FORMS = ['sheet', 'signing'] as const;
export type { PayrollExportForm } from '@/shared/reports/api';

/** Amounts by column code. */
export type AmountsByColumn = Record<string, Kopecks>;

/** Totals of a sheet; a zero here is a calculated zero. */
export interface PayrollTotalsOut {
  employees_count: number;
  rows_count: number;
  /** Rows taken out of the calculation with a basis. */
  excluded_rows: number;
  /** Over the tariff rows. */
  accrued: Kopecks;
  /** Over the people. */
  total_payout: Kopecks;
}

/** A sheet: header, state, totals. */
export interface PayrollOut {
  id: string;
  /** Null for the administrative sheet. */
  site_id: string | null;
  site_name: string | null;
  legal_entity_id: string;
  legal_entity_name: string;
  period_year: number;
  period_month: number;
  /** "август 2026", assembled by the server. */
  period_title: string;
  /** Assigned at approval. */
  number: string | null;
  /** A code of {@link SHEET_STATUSES}; text because a newer server may know more. */
  status: string;
  status_title: string;
  is_administrative: boolean;
  template_id: string | null;
  template_title: string | null;
  totals: PayrollTotalsOut;
  /** Optimistic concurrency. */
  version: number;
  /** The sheet accepts edits now. */
  can_edit: boolean;
  blocked_reason?: string | null;
  /** The site's norm for the month. */
  norm_hours?: DecimalString | null;
  /** Fact hours by the timesheet. */
  fact_hours?: DecimalString | null;
  /** The linked official period; empty: not linked. */
  official_period_id?: string | null;
  prepared_at?: string | null;
  approved_at?: string | null;
  second_approved_at?: string | null;
  paid_at?: string | null;
}

export interface SalaryRowIn {
  employee_id: string;
  amount: Kopecks;
  post_name: string | null;
}

/** Creates one sheet. */
export interface PayrollIn {
  year: number;
  month: number;
  /** Given: a site sheet; null or absent: the administrative one. */
  site_id?: string | null;
  /** Required for an administrative sheet, taken from the site otherwise. */
  legal_entity_id?: string | null;
  /** Empty: the site's template, else its site type's, else the default. */
  payroll_template_id?: string | null;
  /** Administrative sheets only. */
  salary_rows?: SalaryRowIn[];
}

/** A tariff row; it carries no deductions. */
export interface PayrollRowOut {
  id: string;
  assignment_id: string | null;
  post_name: string | null;
  /** A code of {@link ROW_TYPES}. */
  row_type: string;
  row_type_title: string;
  /** Fact hours. */
  hours: DecimalString | null;
  /** Six fraction digits; rounding to roubles is display only. */
  rate: DecimalString | null;
  /** The amount for the period, the input of the calculation. */
  period_amount: Kopecks | null;
  norm_hours: DecimalString | null;
  accrued: Kopecks;
  /** Differs from `accrued` only for a penalty. */
  accrued_before_penalty?: Kopecks | null;
  /** A code of {@link RATE_MODES}: the row's own tariff mode. */
  rate_mode?: string | null;
  rate_mode_title?: string | null;
  target_amount?: Kopecks | null;
  rate_change_basis?: string | null;
  /** The server's whole-rouble rate, for cross-checking only; the client shows its own rounding. */
  rate_displayed?: number | null;
  is_excluded: boolean;
  exclusion_basis: string | null;
  amounts?: AmountsByColumn;
  sort_order: number;
  version: number;
}

export interface ExplainStepOut {
  step: number;
  code: string;
  title: string;
  text: string;
  /** Null: a step without an amount. */
  amount: Kopecks | null;
  running_total: Kopecks | null;
  /** Always the server's; never derived from `code`. */
  direction?: string;
}

/** The calculation of one person in a sheet; the cascade of deductions is applied here, once. */
export interface PayrollEmployeeOut {
  /** The person's calculation record in this sheet. */
  id: string;
  employee_id: string;
  employee_name: string;
  employee_status: string | null;
  accruals_total: Kopecks;
  /** Officially PAID in the period; null: hidden from this role. */
  official_paid: Kopecks | null;
  /** Official REMAINDER to pay; null: hidden from this role. */
  official_rest: Kopecks | null;
  unofficial_base: Kopecks;
  advance_total: Kopecks;
  /** Negative: the accruals did not cover the advance. */
  after_advance: Kopecks;
  total_payout: Kopecks;
  /** The total was zeroed by the cascade (not an ordinary zero). */
  flag_zeroed_by_cascade: boolean;
  /** Missing from the linked official period: its part was taken as zeros. */
  no_official_row: boolean;
  flags: string[];
  review_notes: string[];
  /** Filled only in the answer to recalculating this person. */
  explain?: ExplainStepOut[];
  amounts?: AmountsByColumn;
  rows?: PayrollRowOut[];
  /** Null: never calculated. */
  calculated_at: string | null;
  /** The current payout mark, for its reversal; null: none or reversed. */
  payout_fact_id: string | null;
  /** Last four digits of the current payout application; the full number never travels. */
  payout_last4: string | null;
  /** `card` or `sbp`. */
  payout_method: string | null;
  /** Null: not marked. */
  paid_at: string | null;
  paid_amount: Kopecks | null;
  paid_method: string | null;
  version: number;
}

/** Everything the sheet screen needs in one answer, so the review counters never disagree with the grid. */
export interface PayrollGridOut {
  payroll: PayrollOut;
  template: TemplateBriefOut | null;
  /** Already filtered and ordered by the template. */
  columns?: PayrollColumnOut[];
  /** By surname; rows within a person by `sort_order`. */
  employees?: PayrollEmployeeOut[];
  totals: PayrollTotalsOut;
  /** The calculation has been run; false: the amounts are placeholders, not zeros. */
  calculated: boolean;
  /** Status code → word. */
  status_options?: Record<string, string>;
}

/** One typed cell, for `input` columns only. */
export interface CellIn {
  column_code: string;
  /** Never negative. */
  amount: Kopecks;
  /** Required by columns that require a basis. */
  basis: string | null;
}

/** Cells of ONE person: the server recalculates the person as a whole. */
export interface CellsIn {
  cells: CellIn[];
  version: number | null;
}

export interface PayrollRowPatchIn {
  /** "558.00". */
  hours?: string | null;
  /** Salary rows only. */
  accrued?: Kopecks | null;
  is_excluded?: boolean | null;
  /** An exclusion without a basis is not saved. */
  exclusion_basis?: string | null;
  version?: number | null;
}

/** A one-off change of the row's tariff for this month; the assignment's tariff stays. */
export interface RowRateIn {
  basis: string;
  rate_mode: RateMode | null;
  /** `by_period`. */
  period_amount?: Kopecks | null;
  /** "558.0". */
  norm_hours?: string | null;
  /** `by_target`. */
  target_amount?: Kopecks | null;
  /** `direct` only. */
  hourly_rate?: string | null;
  version: number | null;
}

/** A new tariff row; the tariff is taken from the assignment. */
export interface PayrollRowIn {
  employee_id: string;
  row_type?: RowType;
  /** Empty only for a salary row. */
  assignment_id?: string | null;
  hours?: string | null;
  /** Salary rows only. */
  accrued?: Kopecks | null;
  sort_order?: number | null;
}

export interface ReviewNoteOut {
  employee_id: string;
  employee_name: string;
  notes?: string[];
}

/** The report of a recalculation: a summary rather than a grid. */
export interface RecalcOut {
  payroll_id: string;
  employees: number;
  rows: number;
  accrued: Kopecks;
  total_payout: Kopecks;
  /** The calculation settings' version, by which numbers are explained months later. */
  config_version: string;
  summary: string;
  review?: ReviewNoteOut[];
}

export interface GenerateIn {
  year: number;
  month: number;
  /** Empty: all sites active in the period. */
  site_ids?: string[];
  legal_entity_id?: string | null;
}

export interface GenerateSiteOut {
  site_id: string;
  site_name: string;
  payroll_id: string | null;
  created: boolean;
  employees: number;
  rows: number;
  norm_hours: DecimalString | null;
  template_title: string | null;
  /** Why the site was skipped. */
  reason: string | null;
}

export interface GenerateOut {
  year: number;
  month: number;
  created: number;
  skipped: number;
  employees: number;
  rows: number;
  /** A repeat by the same operation key returned the earlier report instead of a second batch. */
  repeated: boolean;
  summary: string;
  sites?: GenerateSiteOut[];
}

/** One sheet of a person. */
export interface EmployeePayrollBriefOut {
  payroll_id: string;
  site_id: string | null;
  site_name: string | null;
  period_year: number;
  period_month: number;
  period_title: string;
  status: string;
  status_title: string;
  number: string | null;
  accrued: Kopecks;
  total_payout: Kopecks;
  rows_count: number;
}

/** A person's calculations within one legal entity; amounts are never added across legal entities. */
export interface EmployeeEntityOut {
  legal_entity_id: string;
  legal_entity_name: string;
  accrued: Kopecks;
  total_payout: Kopecks;
  payrolls: EmployeePayrollBriefOut[];
}

export interface EmployeePayrollsOut {
  employee_id: string;
  employee_name: string;
  employee_status: string | null;
  period_year: number | null;
  period_month: number | null;
  entities?: EmployeeEntityOut[];
  entities_count: number;
  /** Why there is no common total across legal entities. */
  note: string | null;
}

export interface LifecycleIn {
  /** The sheet's version on screen: a guard against someone else's change. */
  version?: number | null;
  /** The total the person saw before pressing; a mismatch stops the approval and names the new figure. */
  expected_total_payout?: Kopecks | null;
}

export interface ReturnToWorkIn {
  /** What turned out to be wrong. */
  basis: string;
}

/** Sheet kind of the registry filter. */
export type SheetKind = 'admin' | 'site';

/** The query of the registry as it travels; absent or empty keys are not sent. */
export interface RegistryFilter {
  year: number;
  month: number;
  status?: string | null;
  legal_entity_id?: string | null;
  site_id?: string | null;
  /** A sheet does not store its customer: the server filters through the customer's sites. */
  customer_id?: string | null;
  administrative_only?: boolean | null;
}

/**
 * The registry's selection as the screen holds it and as its cache key carries it: empty texts mean no filter.
 * There is no site filter (each row is a site); kind "admin" travels as `administrative_only`, kind "site" does
 * not travel at all (the server has no such key; the screen leaves the administrative rows out itself).
 */
export interface RegistrySelection {
  year: number;
  month: number;
  status: string;
  legal_entity_id: string;
  customer_id: string;
  kind: SheetKind | '';
}

/** A mark that a payout was made. */
export interface FactOut {
  id: string;
  /** The pay-sheet row (the person's calculation record). */
  payroll_employee_id: string;
  employee_id: string;
  employee_name: string;
  /** Negative for a reversing mark. */
  amount: Kopecks;
  paid_at: string;
  method_used?: string | null;
  last4?: string | null;
  proof_file_id?: string | null;
  reversal_of_id?: string | null;
  reversal_basis?: string | null;
}

export interface FactIn {
  payroll_employee_id: string;
  amount: Kopecks;
  method_used?: string | null;
  proof_file_id?: string | null;
}

/** Marks a whole sheet paid; no amount is asked: the computed sums are paid. */
export interface BulkFactIn {
  payroll_id: string;
  proof_file_id?: string | null;
}

export interface BulkFactRow {
  payroll_employee_id: string;
  employee_id: string;
  employee_name: string;
  amount: Kopecks;
  skipped_reason: string | null;
}

export interface BulkFactOut {
  created: number;
  skipped: number;
  total_amount: Kopecks;
  rows: BulkFactRow[];
}

export interface ReverseFactIn {
  basis: string;
}

/** The query of `fetchFacts`; absent keys are not sent. */
export interface FactsQuery {
  employee_id?: string;
  payroll_employee_id?: string;
}
