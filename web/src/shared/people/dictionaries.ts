// The three code sets fixed by the server's schema (employee statuses, document types, rate modes), kept in the
// client with their titles; everything an administrator maintains (employment types, legal entities, sites)
// comes from the server. Look-ups return an unknown code as it is: a status added on the server shows as its
// code rather than as nothing.

import type { PluralForms } from '@/shared/text/plural';

import type { DocType, EmployeeStatus, GuardCategory, RateMode } from './types';

/** In the registry's order: the composition, the filter and the batch status field list them this way. */
export const EMPLOYEE_STATUSES: readonly EmployeeStatus[] = [
  'on_shift',
  'between_shifts',
  'reserve',
  'leave',
  'sick',
  'fired',
];

export const STATUS_TITLES: Readonly<Record<EmployeeStatus, string>> = {
  on_shift: 'На вахте',
  between_shifts: 'Межвахтовый отдых',
  reserve: 'Резерв',
  leave: 'Отпуск',
  sick: 'Больничный',
  fired: 'Уволен',
};

export type StatusColor = 'green' | 'blue' | 'gray' | 'orange' | 'yellow' | 'red';

export const STATUS_COLORS: Readonly<Record<EmployeeStatus, StatusColor>> = {
  on_shift: 'green',
  between_shifts: 'blue',
  reserve: 'gray',
  leave: 'orange',
  sick: 'yellow',
  fired: 'red',
};

export const DOC_TYPES: readonly DocType[] = ['passport', 'snils', 'inn', 'guard_license', 'medical_check'];

export const DOC_TYPE_TITLES: Readonly<Record<DocType, string>> = {
  passport: 'Паспорт',
  snils: 'СНИЛС',
  inn: 'ИНН',
  guard_license: 'Удостоверение охранника',
  medical_check: 'Медосмотр',
};

export const RATE_MODES: readonly RateMode[] = ['by_period', 'direct', 'by_target'];

export const RATE_MODE_TITLES: Readonly<Record<RateMode, string>> = {
  by_period: 'От суммы за период',
  direct: 'Прямая ставка',
  by_target: 'От целевой суммы',
};

export const GUARD_CATEGORIES: readonly GuardCategory[] = [4, 5, 6];

/** "человек", "человека", "человек", for `countLabel`. */
export const PERSON_FORMS: PluralForms = ['человек', 'человека', 'человек'];

function isKey<T extends string>(table: Readonly<Record<T, string>>, code: string): code is T {
  return Object.prototype.hasOwnProperty.call(table, code);
}

export function isEmployeeStatus(code: string): code is EmployeeStatus {
  return isKey(STATUS_TITLES, code);
}

export function statusTitle(code: string): string {
  return isKey(STATUS_TITLES, code) ? STATUS_TITLES[code] : code;
}

/** The badge colour of a status; an unknown code gets the neutral gray. */
export function statusColor(code: string): StatusColor {
  return isKey(STATUS_COLORS, code) ? STATUS_COLORS[code] : 'gray';
}

export function docTypeTitle(code: string): string {
  return isKey(DOC_TYPE_TITLES, code) ? DOC_TYPE_TITLES[code] : code;
}

export function rateModeTitle(code: string): string {
  return isKey(RATE_MODE_TITLES, code) ? RATE_MODE_TITLES[code] : code;
}

/** "5 разряд". */
export function guardCategoryTitle(category: number): string {
  return `${category} разряд`;
}

export function isGuardCategory(value: number): value is GuardCategory {
  return value === 4 || value === 5 || value === 6;
}
