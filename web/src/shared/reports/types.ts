// Wire shapes of the reports. Every figure is computed on the server and shown as it comes, percentages
// included: two places that divide the same numbers will one day show two different staffing levels for a site.

import type { DecimalString, Kopecks } from '@/shared/api/wire';

/** Which part of the company a report covers; all optional. The period is each report's own. */
export interface ReportScope {
  legal_entity_id?: string | null;
  customer_id?: string | null;
  site_id?: string | null;
}

/** A calendar month of a report. */
export interface ReportMonth {
  year: number;
  month: number;
}

export interface SiteStaffing {
  site_id: string;
  site_name: string;
  customer_name?: string | null;
  city?: string | null;
  legal_entity_id: string;
  legal_entity_name: string;
  /** People on posts. */
  required: number;
  assigned: number;
  deficit: number;
  /** null: the site has no active posts, so there is nothing to divide by. */
  percent: number | null;
  /** Hours of the requested month; null: month not requested or no timesheet, which is not zero. */
  norm_hours: DecimalString | null;
  fact_hours: DecimalString | null;
  deficit_hours: DecimalString | null;
}

/** A total by customer or by legal entity, computed by the server. */
export interface StaffingGroup {
  key: string;
  title: string;
  sites: number;
  required: number;
  assigned: number;
  deficit: number;
  norm_hours: DecimalString | null;
  fact_hours: DecimalString | null;
  deficit_hours: DecimalString | null;
}

export interface StaffingOut {
  items: SiteStaffing[];
  total_required: number;
  total_assigned: number;
  total_deficit: number;
  understaffed_sites: number;
  by_customer?: StaffingGroup[];
  by_legal_entity?: StaffingGroup[];
  total_norm_hours: DecimalString | null;
  total_fact_hours: DecimalString | null;
  total_deficit_hours: DecimalString | null;
  generated_at: string;
}

/** One pay sheet in the month's summary. */
export interface SitePayroll {
  payroll_id: string;
  /** null for the administrative sheet. */
  site_id: string | null;
  site_name: string | null;
  legal_entity_id: string;
  legal_entity_name: string;
  status: string;
  /** The word comes from the server. */
  status_title: string;
  employees: number;
  hours_fact: DecimalString;
  /** false: the zeros of this sheet are unknown, not zero. Older answers lack the field. */
  calculated?: boolean;
  accrued: Kopecks;
  official_total: Kopecks;
  /** Advance requested. */
  advance_total: Kopecks;
  /** Advance actually withheld; the rest may have gone to debt. */
  advance_withheld: Kopecks;
  /** Everything the cascade took after the advance. */
  deductions_total: Kopecks;
  total_payout: Kopecks;
}

export interface PayrollSummaryOut {
  period_year: number;
  period_month: number;
  items: SitePayroll[];
  total_employees: number;
  total_accrued: Kopecks;
  total_official: Kopecks;
  total_advance: Kopecks;
  total_advance_withheld: Kopecks;
  total_deductions: Kopecks;
  total_payout: Kopecks;
  generated_at: string;
}

export interface DebtTypeRow {
  debt_type: string;
  /** From the server. */
  title: string;
  people: number;
  debts: number;
  initial_total: Kopecks;
  outstanding_total: Kopecks;
  repaid_in_period: Kopecks;
}

export interface LeavingDebtor {
  employee_id: string;
  employee_name: string;
  debts: number;
  outstanding: Kopecks;
}

export interface DebtsReportOut {
  /** Date texts. */
  period_from: string;
  period_to: string;
  items: DebtTypeRow[];
  total_outstanding: Kopecks;
  total_repaid: Kopecks;
  leaving_with_debt: LeavingDebtor[];
  generated_at: string;
}

export interface PayoutRegisterRow {
  employee_id: string;
  employee_name: string;
  legal_entity_id: string;
  legal_entity_name: string;
  /** Over all of the person's sheets in the period. */
  total_payout: Kopecks;
  /** The last four digits of the card or telephone only. */
  payout_last4?: string | null;
  payout_method?: string | null;
  is_paid: boolean;
}

export interface PayoutRegisterOut {
  period_year: number;
  period_month: number;
  items: PayoutRegisterRow[];
  total_employees: number;
  total_payout: Kopecks;
  paid_employees: number;
  paid_total: Kopecks;
  generated_at: string;
}

export interface CategoryFlowRow {
  category_id: string;
  category_code: string;
  category_title: string;
  claims: number;
  amount: Kopecks;
  /** The share, computed by the server. */
  percent: number;
}

export interface CashFlowReportOut {
  /** Date texts; the month of the data is taken from period_from. */
  period_from: string;
  period_to: string;
  items: CategoryFlowRow[];
  total_amount: Kopecks;
  total_claims: number;
  generated_at: string;
}
