// Reads of the people section through the one cache. Lists keep their previous rows while another selection
// loads (the cache's default), so the registry does not blink when a filter changes; the records of one person
// never show another person's data while their own loads. Everything is fresh for the cache's default 30 s.

import { queryOptions, skipToken, useQuery, type UseQueryResult } from '@tanstack/react-query';

import { NOT_KEPT_ON_DISK, offDiskWhileTyped } from '@/shared/cache/kept-on-disk';

import {
  checkDuplicates,
  getEmployee,
  listDocuments,
  listEmployeeAssignments,
  listEmployees,
  listEmploymentViews,
  listRateChanges,
  listStatusHistory,
} from './api';
import { peopleKeys } from './keys';
import type { DuplicateReport, DuplicatesQuery, EmployeesQuery } from './types';

// For records that belong to one id: the previous id's data would be a wrong answer, not a stale one.
const noPlaceholder = () => undefined;

export function employeesQuery(query: EmployeesQuery) {
  return queryOptions({
    queryKey: peopleKeys.employees(query),
    queryFn: ({ signal }) => listEmployees(query, signal),
    ...offDiskWhileTyped(query.q),
  });
}

export function employmentViewsQuery() {
  return queryOptions({
    queryKey: peopleKeys.views(),
    queryFn: ({ signal }) => listEmploymentViews(signal),
  });
}

export function employeeQuery(id: string) {
  return queryOptions({
    queryKey: peopleKeys.employee(id),
    queryFn: ({ signal }) => getEmployee(id, signal),
    placeholderData: noPlaceholder,
  });
}

export function documentsQuery(id: string) {
  return queryOptions({
    queryKey: peopleKeys.documents(id),
    queryFn: ({ signal }) => listDocuments(id, signal),
    placeholderData: noPlaceholder,
  });
}

export function statusHistoryQuery(id: string) {
  return queryOptions({
    queryKey: peopleKeys.statusHistory(id),
    queryFn: ({ signal }) => listStatusHistory(id, signal),
    placeholderData: noPlaceholder,
  });
}

export function assignmentsQuery(id: string) {
  return queryOptions({
    queryKey: peopleKeys.assignments(id),
    queryFn: ({ signal }) => listEmployeeAssignments(id, signal),
    placeholderData: noPlaceholder,
  });
}

/** Only holders of "core.rate.view" ask; for others the query stays idle instead of showing a skeleton forever. */
export function rateChangesQuery(assignmentId: string, allowed: boolean) {
  return queryOptions({
    queryKey: peopleKeys.rateChanges(assignmentId),
    queryFn: ({ signal }) => listRateChanges(assignmentId, signal),
    placeholderData: noPlaceholder,
    enabled: allowed,
  });
}

/**
 * The live duplicate check of a form. A previous answer for other input would name the wrong people, so none is
 * kept; nothing is asked until there is a telephone or a passport to compare. Its key holds that telephone or
 * passport, so it never goes into the disk copy of the cache.
 */
export function duplicatesQuery(query: DuplicatesQuery) {
  const meaningful = [query.phone, query.passport_series, query.passport_number].some(
    (value) => value !== undefined && value.trim() !== '',
  );
  return queryOptions({
    queryKey: peopleKeys.duplicates(query),
    queryFn: ({ signal }) => checkDuplicates(query, signal),
    placeholderData: noPlaceholder,
    enabled: meaningful,
    meta: NOT_KEPT_ON_DISK,
  });
}

/**
 * The duplicate report stored at creation (see `rememberDuplicateWarning`). Never fetched: the server sends it
 * only once, so after the cache is cleared there is nothing to show and `data` stays undefined.
 */
export function useDuplicateWarning(id: string): UseQueryResult<DuplicateReport> {
  return useQuery<DuplicateReport>({
    queryKey: peopleKeys.duplicateWarning(id),
    queryFn: skipToken,
    staleTime: Infinity,
    placeholderData: noPlaceholder,
  });
}
