// Cache keys of the people section. Every key begins with "people", so one invalidation of the root refreshes
// the whole section: the registry rows, the view counts, the open card and its tabs.

import type { DuplicatesQuery, EmployeesQuery } from './types';

export const PEOPLE = 'people';

/** The person picker's request as it enters its key. */
export interface LookupQuery {
  /** Left out when empty. */
  q?: string;
  limit: number;
}

export const peopleKeys = {
  all: [PEOPLE] as const,
  /** The registry list of one selection; the previous rows stay on screen while another selection loads. */
  employees: (query: EmployeesQuery) => [PEOPLE, 'employees', query] as const,
  views: () => [PEOPLE, 'views'] as const,
  employee: (id: string) => [PEOPLE, 'employee', id] as const,
  documents: (id: string) => [PEOPLE, 'documents', id] as const,
  statusHistory: (id: string) => [PEOPLE, 'status-history', id] as const,
  /** A person's assignments; the pay-sheet screens read the same entry. */
  assignments: (id: string) => [PEOPLE, 'assignments', id] as const,
  rateChanges: (assignmentId: string) => [PEOPLE, 'rate-changes', assignmentId] as const,
  duplicates: (query: DuplicatesQuery) => [PEOPLE, 'duplicates', query] as const,
  /** The duplicate report that came with the creation: written by the creation, read by the card. */
  duplicateWarning: (id: string) => [PEOPLE, 'duplicate-warning', id] as const,
  // The money tabs of the card; their records and reads belong to the money parts.
  payouts: (id: string) => [PEOPLE, 'payouts', id] as const,
  payoutFacts: (id: string) => [PEOPLE, 'payout-facts', id] as const,
  payslip: (id: string, year: number, month: number) => [PEOPLE, 'payslip', id, year, month] as const,
  finalSettlement: (id: string) => [PEOPLE, 'final-settlement', id] as const,
  debts: (id: string) => [PEOPLE, 'debts', id] as const,
  ticket: (id: string) => [PEOPLE, 'ticket', id] as const,
  lookup: (query: LookupQuery) => [PEOPLE, 'lookup', query] as const,
};

/** The root of the organisation directory, whose site staffing moves with every assignment. */
export const ORG_ROOT = ['org'] as const;
