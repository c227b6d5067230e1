// What the employee forms send, built from what was typed. The rule of the wire: an absent key leaves a field
// as it is and null erases it, so an edit sends every field of its form (an emptied one as null), and texts are
// trimmed so that a stray space is not stored as a value.

import type { DuplicatesQuery, EmployeeIn, EmployeePatch } from './types';

/** Trimmed text, or null when nothing is left. */
export function trimmedOrNull(text: string | null | undefined): string | null {
  const trimmed = text?.trim() ?? '';
  return trimmed === '' ? null : trimmed;
}

/** The fields of the edit panel as typed; a select or date left empty is null. */
export interface EmployeeEditValues {
  lastName: string;
  firstName: string;
  middleName: string;
  phone: string;
  phoneExtra: string;
  city: string;
  personnelNo: string;
  employmentTypeId: string | null;
  hiredAt: string | null;
}

/**
 * Every field of the edit form, so an emptied one is erased on the server. The status, the passport and the
 * birth date are not part of this form and stay absent (untouched). The version makes an edit made against an
 * older card fail instead of overwriting someone else's change.
 */
export function employeePatchFromForm(values: EmployeeEditValues, version?: number): EmployeePatch {
  return {
    last_name: values.lastName.trim(),
    first_name: values.firstName.trim(),
    middle_name: trimmedOrNull(values.middleName),
    phone: trimmedOrNull(values.phone),
    phone_extra: trimmedOrNull(values.phoneExtra),
    city: trimmedOrNull(values.city),
    personnel_no: trimmedOrNull(values.personnelNo),
    employment_type_id: values.employmentTypeId,
    hired_at: values.hiredAt,
    ...(version === undefined ? {} : { version }),
  };
}

/** The fields of the new-employee form as typed. */
export interface EmployeeNewValues {
  lastName: string;
  firstName: string;
  middleName: string;
  phone: string;
  city: string;
  employmentTypeId: string | null;
  hiredAt: string | null;
  passportSeries: string;
  passportNumber: string;
}

export function employeeInFromForm(values: EmployeeNewValues): EmployeeIn {
  return {
    last_name: values.lastName.trim(),
    first_name: values.firstName.trim(),
    middle_name: trimmedOrNull(values.middleName),
    phone: trimmedOrNull(values.phone),
    city: trimmedOrNull(values.city),
    employment_type_id: values.employmentTypeId,
    hired_at: values.hiredAt,
    passport_series: trimmedOrNull(values.passportSeries),
    passport_number: trimmedOrNull(values.passportNumber),
  };
}

/** Exactly one half of the passport typed: it is entered whole or not at all. */
export function passportHalfTyped(series: string, number: string): boolean {
  return (trimmedOrNull(series) === null) !== (trimmedOrNull(number) === null);
}

/**
 * The live duplicate check of the creation form: asked when there is a telephone or a whole passport, with the
 * empty values left out; null when there is nothing to compare yet.
 */
export function duplicateCheckQuery(values: {
  phone: string;
  passportSeries: string;
  passportNumber: string;
}): DuplicatesQuery | null {
  const phone = trimmedOrNull(values.phone);
  const series = trimmedOrNull(values.passportSeries);
  const number = trimmedOrNull(values.passportNumber);
  const passport = series !== null && number !== null;
  if (phone === null && !passport) return null;
  return {
    ...(phone === null ? {} : { phone }),
    ...(passport ? { passport_series: series, passport_number: number } : {}),
  };
}
