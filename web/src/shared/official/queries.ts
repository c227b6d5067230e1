// The contour's reads through the one cache. Every read but a person's history keeps the previous answer on
// screen while the next loads: a filter typed letter by letter, a preview read again after a command. A
// person's history never shows another person's money while its own loads.

import { keepPreviousData, queryOptions } from '@tanstack/react-query';

import { offDiskWhileTyped } from '@/shared/cache/kept-on-disk';

import {
  fetchClosePreview,
  fetchEmployeeCircuit,
  fetchGrid,
  fetchPeriods,
  fetchReopenPreview,
  fetchWritOrders,
} from './api';
import { officialKeys } from './keys';

export function officialPeriodsQuery(year: number | null = null) {
  return queryOptions({
    queryKey: officialKeys.periods(year),
    queryFn: ({ signal }) => fetchPeriods(year, signal),
    placeholderData: keepPreviousData,
  });
}

export function officialGridQuery(periodId: string, state: string, q: string) {
  return queryOptions({
    queryKey: officialKeys.grid(periodId, state, q),
    queryFn: ({ signal }) => fetchGrid(periodId, state, q, signal),
    placeholderData: keepPreviousData,
    ...offDiskWhileTyped(q),
  });
}

/** Off while `enabled` is false: a closed period has nothing to preview. */
export function closePreviewQuery(periodId: string, enabled = true) {
  return queryOptions({
    queryKey: officialKeys.closePreview(periodId),
    queryFn: ({ signal }) => fetchClosePreview(periodId, signal),
    placeholderData: keepPreviousData,
    enabled,
  });
}

/** Read only for those who may reopen: nobody else is shown what a reopening would do. */
export function reopenPreviewQuery(periodId: string, enabled = true) {
  return queryOptions({
    queryKey: officialKeys.reopenPreview(periodId),
    queryFn: ({ signal }) => fetchReopenPreview(periodId, signal),
    placeholderData: keepPreviousData,
    enabled,
  });
}

export function writOrdersQuery(employeeId: string | null, activeOnly: boolean) {
  return queryOptions({
    queryKey: officialKeys.writOrders(employeeId, activeOnly),
    queryFn: ({ signal }) => fetchWritOrders(employeeId, activeOnly, signal),
    placeholderData: keepPreviousData,
  });
}

export function employeeCircuitQuery(employeeId: string) {
  return queryOptions({
    queryKey: officialKeys.employee(employeeId),
    queryFn: ({ signal }) => fetchEmployeeCircuit(employeeId, signal),
  });
}
