// Reads of the people section and the registry workbook. Identifiers in paths are percent-encoded; query strings
// leave absent keys out and keep the registry's parameter order, so one selection always gives one address.

import { request, requestFile, type DownloadedFile } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import { checkedMoney, toDecimalString, type ListResponse } from '@/shared/api/wire';

import type {
  AssignmentOut,
  DocumentOut,
  DuplicateReport,
  DuplicatesQuery,
  EmployeeOut,
  EmployeesExportQuery,
  EmployeesQuery,
  EmploymentView,
  RateChangeOut,
  StatusHistoryOut,
} from './types';

export const EMPLOYEES_PATH = '/api/v1/employees';
export const ASSIGNMENTS_PATH = '/api/v1/assignments';
/** The name a saved registry gets when the server's answer proposes none. */
export const EXPORT_FALLBACK_NAME = 'Сотрудники.xlsx';

export function employeePath(id: string, tail = ''): string {
  return `${EMPLOYEES_PATH}/${encodeURIComponent(id)}${tail}`;
}

export function assignmentPath(id: string, tail = ''): string {
  return `${ASSIGNMENTS_PATH}/${encodeURIComponent(id)}${tail}`;
}

function emptyToAbsent(text: string | undefined): string | undefined {
  return text === undefined || text.trim() === '' ? undefined : text;
}

/** The registry selection in the server's parameter order. */
export function employeesQueryString(query: EmployeesQuery): string {
  return queryString({
    status: query.status,
    site_id: query.site_id,
    legal_entity_id: query.legal_entity_id,
    region: query.region,
    guard_category: query.guard_category,
    has_debt: query.has_debt,
    employment_type_id: query.employment_type_id,
    q: emptyToAbsent(query.q),
    limit: query.limit,
    offset: query.offset,
  });
}

/** The workbook gets the list's filters and nothing else, so the file holds the slice on the screen. */
export function exportQueryString(selection: EmployeesExportQuery): string {
  return queryString({
    status: selection.status,
    site_id: selection.site_id,
    region: selection.region,
    guard_category: selection.guard_category,
    has_debt: selection.has_debt,
    employment_type_id: selection.employment_type_id,
    q: emptyToAbsent(selection.q),
  });
}

export function duplicatesQueryString(query: DuplicatesQuery): string {
  return queryString({
    phone: emptyToAbsent(query.phone),
    passport_series: emptyToAbsent(query.passport_series),
    passport_number: emptyToAbsent(query.passport_number),
    exclude_id: emptyToAbsent(query.exclude_id),
  });
}

function readOptions(signal: AbortSignal | undefined): { signal?: AbortSignal } {
  return signal === undefined ? {} : { signal };
}

// Money and fractions are checked on arrival: a float where kopecks belong, or a number where a decimal string
// belongs, is a broken answer, and failing the read is better than showing a wrong figure. Absent keys (pay the
// role may not see) stay absent.
function checkedDecimals<T extends object>(record: T, keys: readonly (keyof T)[]): T {
  const out: T = { ...record };
  for (const key of keys) {
    const value = record[key];
    if (value !== undefined && value !== null) out[key] = toDecimalString(value) as T[keyof T];
  }
  return out;
}

export function checkedAssignment(assignment: AssignmentOut): AssignmentOut {
  return checkedDecimals(checkedMoney(assignment, ['period_amount', 'target_amount']), [
    'norm_hours',
    'hourly_rate',
  ]);
}

export function checkedRateChange(change: RateChangeOut): RateChangeOut {
  return checkedDecimals(checkedMoney(change, ['old_period_amount', 'new_period_amount', 'target_amount']), [
    'old_hourly_rate',
    'new_hourly_rate',
  ]);
}

export function listEmployees(
  query: EmployeesQuery,
  signal?: AbortSignal,
): Promise<ListResponse<EmployeeOut>> {
  return request(`${EMPLOYEES_PATH}${employeesQueryString(query)}`, readOptions(signal));
}

/** The views answer's `total` is everybody in the registry the caller may see. */
export function listEmploymentViews(signal?: AbortSignal): Promise<ListResponse<EmploymentView>> {
  return request(`${EMPLOYEES_PATH}/views`, readOptions(signal));
}

export function checkDuplicates(query: DuplicatesQuery, signal?: AbortSignal): Promise<DuplicateReport> {
  return request(`${EMPLOYEES_PATH}/duplicates${duplicatesQueryString(query)}`, readOptions(signal));
}

export function exportEmployees(
  selection: EmployeesExportQuery,
  signal?: AbortSignal,
): Promise<DownloadedFile> {
  return requestFile(
    `${EMPLOYEES_PATH}/export${exportQueryString(selection)}`,
    readOptions(signal),
    EXPORT_FALLBACK_NAME,
  );
}

export function getEmployee(id: string, signal?: AbortSignal): Promise<EmployeeOut> {
  return request(employeePath(id), readOptions(signal));
}

export function listStatusHistory(id: string, signal?: AbortSignal): Promise<ListResponse<StatusHistoryOut>> {
  return request(employeePath(id, '/status-history'), readOptions(signal));
}

/** A role without the right to documents gets a refusal here, never an empty list. */
export function listDocuments(id: string, signal?: AbortSignal): Promise<ListResponse<DocumentOut>> {
  return request(employeePath(id, '/documents'), readOptions(signal));
}

export async function listEmployeeAssignments(
  id: string,
  signal?: AbortSignal,
): Promise<ListResponse<AssignmentOut>> {
  const answer = await request<ListResponse<AssignmentOut>>(
    employeePath(id, '/assignments'),
    readOptions(signal),
  );
  return { ...answer, items: answer.items.map(checkedAssignment) };
}

export async function listRateChanges(
  assignmentId: string,
  signal?: AbortSignal,
): Promise<ListResponse<RateChangeOut>> {
  const answer = await request<ListResponse<RateChangeOut>>(
    assignmentPath(assignmentId, '/rate-changes'),
    readOptions(signal),
  );
  return { ...answer, items: answer.items.map(checkedRateChange) };
}
