// Cache keys of the pay sheets. Every key begins with "payroll", so one prefix marks the whole tree stale after
// any pay-sheet command: a changed sheet changes the registry, the period totals and every affected person's
// overview at once, and a pointwise refresh would forget one of them.

import { peopleKeys } from '@/shared/people/keys';

import type { RegistrySelection } from './types';

export const PAYROLL = 'payroll';

/** The word a person's overview key carries for year and month when no month is asked. */
export const EVERY_MONTH = 'все';

export const payrollKeys = {
  all: [PAYROLL] as const,
  /** Absent filters are empty texts, so "no filter" is one entry, not two. */
  registry: (filter: RegistrySelection) =>
    [
      PAYROLL,
      'registry',
      filter.year,
      filter.month,
      filter.status,
      filter.legal_entity_id,
      filter.customer_id,
      filter.kind,
    ] as const,
  grid: (payrollId: string) => [PAYROLL, 'grid', payrollId] as const,
  employee: (employeeId: string, month: { year: number; month: number } | null) =>
    [PAYROLL, 'employee', employeeId, month?.year ?? EVERY_MONTH, month?.month ?? EVERY_MONTH] as const,
  /** A person's assignments: the people section's own entry, one request for both sections. */
  assignments: peopleKeys.assignments,
  /** A person's payout marks, shown on the employee card; the marks are written from the pay sheets. */
  facts: peopleKeys.payoutFacts,
};

/**
 * The mutation key of every command that changes the numbers of an open sheet (a cell, a recalculation, a row,
 * a tariff, a row added): the life-cycle bar asks `useIsMutating({ mutationKey: PAYROLL_EDITS })` and sends no
 * approval while an edit is still travelling.
 */
export const PAYROLL_EDITS = [PAYROLL] as const;

/** Marked stale after every pay-sheet command. */
export const PAYROLL_INVALIDATES = [payrollKeys.all] as const;

/** After a payout mark: the sheet and the person's card (the "кому перевести" lists and the marks). */
export const PAYOUT_INVALIDATES = [payrollKeys.all, peopleKeys.all] as const;

/** After reversing a mark: the payout registers too. */
export const REVERSAL_INVALIDATES = [payrollKeys.all, peopleKeys.all, ['payouts']] as const;
