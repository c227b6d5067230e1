// The pay sheets' reads through the one cache. The registry and the grid keep the previous answer on screen
// while the next loads: a filter change keeps the rows, and another sheet's figures stay (marked as not current
// by the screen) instead of a spinner over shown numbers. A person's overview keeps the previous month of the
// same person only: another person's money must never stand under this person's name.

import { keepPreviousData, queryOptions, type Query } from '@tanstack/react-query';

import { fetchEmployeeCard, fetchFacts, fetchGrid, fetchRegistry, registryFilterOf } from './api';
import { payrollKeys } from './keys';
import type { EmployeePayrollsOut, RegistrySelection } from './types';

export function registryQuery(selection: RegistrySelection, enabled = true) {
  return queryOptions({
    queryKey: payrollKeys.registry(selection),
    queryFn: ({ signal }) => fetchRegistry(registryFilterOf(selection), signal),
    placeholderData: keepPreviousData,
    enabled,
  });
}

export function gridQuery(payrollId: string, enabled = true) {
  return queryOptions({
    queryKey: payrollKeys.grid(payrollId),
    queryFn: ({ signal }) => fetchGrid(payrollId, signal),
    placeholderData: keepPreviousData,
    enabled,
  });
}

/** Keeps the previous answer while the same person's month changes. */
export function samePersonCard(employeeId: string) {
  return (
    previous: EmployeePayrollsOut | undefined,
    previousQuery: Pick<Query, 'queryKey'> | undefined,
  ): EmployeePayrollsOut | undefined => (previousQuery?.queryKey[2] === employeeId ? previous : undefined);
}

export function employeeCardQuery(
  employeeId: string,
  month: { year: number; month: number } | null,
  enabled = true,
) {
  return queryOptions<EmployeePayrollsOut>({
    queryKey: payrollKeys.employee(employeeId, month),
    queryFn: ({ signal }) => fetchEmployeeCard(employeeId, month, signal),
    placeholderData: samePersonCard(employeeId),
    enabled,
  });
}

/** A person's payout marks; never another person's while these load. */
export function factsQuery(employeeId: string, enabled = true) {
  return queryOptions({
    queryKey: payrollKeys.facts(employeeId),
    queryFn: ({ signal }) => fetchFacts({ employee_id: employeeId }, signal),
    placeholderData: () => undefined,
    enabled,
  });
}
