// Wire records of the people section: employees, their status changes, documents, assignments to posts and
// tariff changes. Fields are named as the server sends them.
//
// Absent versus null: a member written with "?" may be missing from an answer, and that is a different fact
// from null. A field the caller's role may not see (`birth_date`, the money of a tariff) is missing altogether;
// null means "not filled in". Screens test the key with `hasField` before they decide to show a row.
//
// Money is whole kopecks, rates and hours are decimal strings (a rate has up to six decimals, hours two);
// calendar dates are "YYYY-MM-DD" texts and are never turned into moments; moments are ISO date-time texts.

import type { DecimalString, Kopecks } from '@/shared/api/wire';

/** A calendar date, "2026-08-15": a legal fact, compared as text, never read through a time zone. */
export type IsoDate = string;
/** A moment, "2026-08-15T10:32:00.000Z". */
export type IsoMoment = string;

export type EmployeeStatus = 'on_shift' | 'between_shifts' | 'reserve' | 'leave' | 'sick' | 'fired';
export type DocType = 'passport' | 'snils' | 'inn' | 'guard_license' | 'medical_check';
export type RateMode = 'by_period' | 'direct' | 'by_target';
export type GuardCategory = 4 | 5 | 6;

export interface DuplicateHit {
  employee_id: string;
  display_name: string;
  matched_by: 'phone' | 'document';
}

export interface DuplicateReport {
  found: boolean;
  hits?: DuplicateHit[];
}

/** One employee as the server returns him. */
export interface EmployeeOut {
  id: string;
  /** Full name as shown. */
  display_name: string;
  last_name: string;
  first_name: string;
  middle_name: string | null;
  /** Personnel number. */
  personnel_no: string | null;
  /** Eleven digits, normalised by the server. */
  phone_normalized: string | null;
  phone_extra: string | null;
  city: string | null;
  status: EmployeeStatus;
  hired_at: IsoDate | null;
  fired_at: IsoDate | null;
  employment_type_id: string | null;
  employment_type_title: string | null;
  /** The site of today's live assignment. */
  site_id: string | null;
  site_name: string | null;
  /** Region of that site. */
  region: string | null;
  /** From the guard licence in force. */
  guard_category: number | null;
  /** An unpaid debt exists. */
  has_debt: boolean;
  ticket_compensation_used: boolean;
  /** Personal data: absent for roles without the right, null when not filled in. */
  birth_date?: IsoDate | null;
  /** Only in the answer to creation; null when there was nothing to compare (no telephone, no passport). */
  duplicate_warning?: DuplicateReport | null;
  /** The record's version; an edit names it, and the server refuses an edit made against an older one. */
  version: number;
}

/** Creation of an employee. `phone` in any writing: the server normalises it. */
export interface EmployeeIn {
  last_name: string;
  first_name: string;
  middle_name?: string | null;
  birth_date?: IsoDate | null;
  phone?: string | null;
  phone_extra?: string | null;
  city?: string | null;
  personnel_no?: string | null;
  employment_type_id?: string | null;
  hired_at?: IsoDate | null;
  status?: EmployeeStatus;
  /** For the duplicate check; kept by the server only as the last four characters and a digest. */
  passport_series?: string | null;
  passport_number?: string | null;
}

/**
 * Edit of an employee. An absent key leaves the field as it is; null erases it. `version`, when sent, makes a
 * change made against an older record fail instead of overwriting someone else's.
 */
export interface EmployeePatch {
  last_name?: string | null;
  first_name?: string | null;
  middle_name?: string | null;
  birth_date?: IsoDate | null;
  phone?: string | null;
  phone_extra?: string | null;
  city?: string | null;
  personnel_no?: string | null;
  employment_type_id?: string | null;
  hired_at?: IsoDate | null;
  version?: number;
}

/** One registry slice by employment type; a null type id is the people without a type. */
export interface EmploymentView {
  employment_type_id: string | null;
  title: string;
  count: number;
}

export interface StatusChangeIn {
  status: Exclude<EmployeeStatus, 'fired'>;
  /** Order, application. */
  basis?: string | null;
  version?: number;
}

export interface StatusHistoryOut {
  id: string;
  /** Null: the first status, at creation. */
  status_from: EmployeeStatus | null;
  status_to: EmployeeStatus;
  changed_at: IsoMoment;
  /** Null: changed by the system. */
  changed_by: string | null;
  basis: string | null;
}

export interface FireIn {
  /** The last working day; live assignments end on it. */
  fired_at: IsoDate;
  /** Required by the server (at least one character). */
  reason: string;
  version?: number;
}

export interface DocumentIn {
  doc_type: DocType;
  series?: string | null;
  number?: string | null;
  issued_by?: string | null;
  issued_at?: IsoDate | null;
  expires_at?: IsoDate | null;
  /** Guard licence only. */
  guard_category?: GuardCategory | null;
}

export interface DocumentOut {
  id: string;
  employee_id: string;
  doc_type: string;
  /** The full number never leaves the server. */
  number_last4: string | null;
  issued_by: string | null;
  issued_at: IsoDate | null;
  expires_at: IsoDate | null;
  guard_category: number | null;
  is_active: boolean;
}

export interface BulkStatusIn {
  employee_ids: string[];
  status: Exclude<EmployeeStatus, 'fired'>;
  basis?: string | null;
}

export interface BulkResult {
  updated: number;
  /** Rows outside the caller's scope, left untouched by the server. */
  skipped: number;
  /** Fired people, also left untouched: a firing is not undone by a status. Absent from a server that does not count them apart. */
  skipped_fired?: number;
}

export type AssignmentWarningCode = 'busy_elsewhere' | 'blocking_debt' | 'no_license';

/** Warnings never block: the assignment is already created when they arrive. */
export interface AssignmentWarning {
  code: AssignmentWarningCode;
  message: string;
  hint?: string | null;
}

/** How a site's staffing changed. */
export interface StaffingDelta {
  site_id: string;
  required: number;
  assigned_before: number;
  assigned_after: number;
}

export interface AssignmentOut {
  id: string;
  employee_id: string;
  employee_name: string;
  post_id: string;
  post_name: string;
  site_id: string;
  site_name: string;
  legal_entity_id: string;
  date_from: IsoDate;
  /** Null: open-ended. */
  date_to: IsoDate | null;
  rate_mode: RateMode;
  /** The tariff's money is pay: absent for roles that may not see pay. */
  period_amount?: Kopecks | null;
  norm_hours: DecimalString | null;
  hourly_rate?: DecimalString | null;
  target_amount?: Kopecks | null;
  warnings?: AssignmentWarning[];
  staffing?: StaffingDelta | null;
  version: number;
}

/** The tariff keys; only those of the chosen mode are sent. */
export interface TariffIn {
  rate_mode?: RateMode;
  /** by_period */
  period_amount?: Kopecks;
  /** by_period */
  norm_hours?: DecimalString;
  /** direct only */
  hourly_rate?: DecimalString;
  /** by_target */
  target_amount?: Kopecks;
  /** by_target */
  fact_hours_for_target?: DecimalString;
}

export interface AssignmentIn extends TariffIn {
  employee_id: string;
  post_id: string;
  legal_entity_id: string;
  date_from: IsoDate;
  date_to?: IsoDate | null;
  declared_shift_days?: 45 | 60 | null;
  is_first_shift?: boolean;
}

/** One tariff for the whole batch: the tariff belongs to the post. */
export interface BulkAssignmentIn extends TariffIn {
  employee_ids: string[];
  post_id: string;
  legal_entity_id: string;
  date_from: IsoDate;
  date_to?: IsoDate | null;
  declared_shift_days?: 45 | 60 | null;
  is_first_shift?: boolean;
}

export interface BulkAssignmentRow {
  employee_id: string;
  employee_name: string;
  assignment_id: string | null;
  warnings: AssignmentWarning[];
  /** Why the person was not assigned. */
  skipped_reason: string | null;
}

export interface BulkAssignmentOut {
  created: number;
  skipped: number;
  /** One per requested person, the skipped included. */
  rows: BulkAssignmentRow[];
  staffing: StaffingDelta;
}

export interface CloseAssignmentIn {
  date_to: IsoDate;
  version?: number;
}

/** The old assignment closes the day before, a new one opens on the new post with the same tariff. */
export interface TransferIn {
  post_id: string;
  date_from: IsoDate;
  /** Empty: unchanged. */
  legal_entity_id?: string | null;
  basis?: string | null;
  version?: number;
}

/** A tariff change from a date; `rate_mode` empty: unchanged. */
export interface RateChangeIn extends TariffIn {
  effective_from: IsoDate;
  basis: string;
  version?: number;
}

export interface RateChangeOut {
  id: string;
  assignment_id: string;
  effective_from: IsoDate;
  rate_mode: RateMode;
  /** Absent for roles that may not see pay. */
  old_hourly_rate?: DecimalString | null;
  new_hourly_rate?: DecimalString | null;
  old_period_amount?: Kopecks | null;
  new_period_amount?: Kopecks | null;
  target_amount?: Kopecks | null;
  changed_at: IsoMoment;
  changed_by: string | null;
  basis?: string | null;
}

/** The registry selection. Query strings leave absent keys out. */
export interface EmployeesQuery {
  status?: EmployeeStatus;
  site_id?: string;
  legal_entity_id?: string;
  region?: string;
  guard_category?: number;
  has_debt?: boolean;
  employment_type_id?: string;
  /** Search over last name, first name, personnel number and telephone. */
  q?: string;
  limit?: number;
  offset?: number;
}

/** The selection of the registry workbook: the list's filters without paging. */
export type EmployeesExportQuery = Omit<EmployeesQuery, 'legal_entity_id' | 'limit' | 'offset'>;

export interface DuplicatesQuery {
  phone?: string;
  passport_series?: string;
  passport_number?: string;
  /** The card being edited, so it does not match itself. */
  exclude_id?: string;
}

/** A registry view: the whole registry, or one employment type (null: people without a type). */
export type PeopleView = { kind: 'all' } | { kind: 'employment'; typeId: string | null };
