// Cache keys of accountable cash. Every key begins with "money", so that the live channel's news and every
// money command refresh the whole section with one prefix.

import type {
  CashFlowQuery,
  ClaimsQuery,
  DashboardQuery,
  PersonsQuery,
  PostingsQuery,
  TransfersQuery,
} from './types';

export const MONEY = 'money';

export const moneyKeys = {
  all: [MONEY] as const,
  /** The period summary; the previous answer stays on screen while another one loads. */
  dashboard: (query: DashboardQuery) => [MONEY, 'dashboard', query] as const,
  /** The desk list; the previous rows stay while another selection loads. */
  persons: (query: PersonsQuery) => [MONEY, 'persons', query] as const,
  person: (id: string) => [MONEY, 'person', id] as const,
  categories: () => [MONEY, 'categories'] as const,
  issues: (query: PostingsQuery) => [MONEY, 'issues', query] as const,
  returns: (query: PostingsQuery) => [MONEY, 'returns', query] as const,
  transfers: (query: TransfersQuery) => [MONEY, 'transfers', query] as const,
  claims: (query: ClaimsQuery) => [MONEY, 'claims', query] as const,
  claim: (id: string) => [MONEY, 'claim', id] as const,
  /** The cash-flow report of the flow view; the previous month stays while the next one loads. */
  cashFlow: (query: CashFlowQuery) => [MONEY, 'cash-flow', query] as const,
};

/**
 * Marked stale after every money action (issue, return, transfer, reversal, claim creation or decision, batch
 * acceptance, person settings): one action moves the balances of two people, the queue, the summary, somebody's
 * debt and a row of the pay sheet, and a pointwise refresh would forget one of them.
 */
export const MONEY_INVALIDATES = [[MONEY], ['people'], ['payroll']] as const;

/** The dictionaries of money rarely change: ten minutes instead of the usual thirty seconds. */
export const CATEGORIES_FRESH_FOR_MS = 10 * 60 * 1000;
