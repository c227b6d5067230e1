// The timesheet's wire contract: a site's month, its grid of assignments by day and the commands that change it.
// Hours are decimal strings on the wire and stay strings here: the accrual is computed from them on the server,
// and a float would change "7.3" into something the books never said.

import type { DecimalString } from '@/shared/api/wire';

/** `worked` is the only mark that carries hours. */
export type ShiftMark = 'worked' | 'absent' | 'sick' | 'day_off';

export type EntryMode = 'month_total' | 'by_shift';

export type TimesheetStatus = 'draft' | 'review' | 'closed';

export interface TotalsOut {
  /** Hours due; null when the site has no norm for the month. */
  norm: DecimalString | null;
  norm_computed: DecimalString | null;
  norm_override: DecimalString | null;
  fact: DecimalString;
  /** Negative is overtime, not a fault. */
  shortfall: DecimalString | null;
  /** "93.55"; null without a norm or with a zero one. */
  percent: DecimalString | null;
  days: number;
  /** Tells an empty timesheet from a zero result. */
  has_any_shift: boolean;
  unknown_reason: string | null;
}

/** One site's timesheet for a month. */
export interface PeriodOut {
  /** Null while the month was never started. */
  id: string | null;
  site_id: string;
  site_name: string;
  year: number;
  month: number;
  status: TimesheetStatus;
  entry_mode: EntryMode;
  totals: TotalsOut;
  closed_at: string | null;
  closed_by_name: string | null;
  reopened_at: string | null;
  reopen_basis: string | null;
  version: number;
}

export interface CellOut {
  /** "2026-08-15". */
  work_date: string;
  planned_hours: DecimalString | null;
  /** Null: nothing recorded yet; "0": recorded that there were no hours. Two different facts. */
  hours: DecimalString | null;
  mark: ShiftMark;
  is_month_total: boolean;
}

/** A row is an assignment: a person transferred within the month has two rows. */
export interface GridRowOut {
  assignment_id: string;
  employee_id: string;
  employee_name: string;
  post_id: string;
  post_name: string;
  schedule_type: string | null;
  date_from: string;
  /** Null: open-ended. */
  date_to: string | null;
  cells: CellOut[];
  total_hours: DecimalString;
  month_total_hours: DecimalString | null;
}

export interface GridOut {
  period: PeriodOut;
  /** The month's dates, in order. */
  days: string[];
  rows: GridRowOut[];
  can_edit: boolean;
  blocked_reason: string | null;
}

export interface GenerateOut {
  created: number;
  skipped: number;
  /** Rows whose post has no working regime. */
  rows_without_schedule: string[];
  totals: TotalsOut;
}

export interface FillOut {
  filled: number;
  totals: TotalsOut;
}

/** One day cell as sent (the timesheet's own, not the pay sheet's). */
export interface CellIn {
  assignment_id: string;
  work_date: string;
  hours: string | null;
  mark: ShiftMark;
}

export interface MonthTotalIn {
  assignment_id: string;
  hours: string | null;
}

/** The site and month every path of the timesheet carries. */
export interface SiteMonth {
  siteId: string;
  year: number;
  month: number;
}
