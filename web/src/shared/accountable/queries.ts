// Reads of accountable cash through the one cache, with the lifetimes money needs. Lists keep their previous
// rows while another selection of the same screen loads (a filter, the reversed-entries switch), so nothing
// blinks; but a card or a person's list never shows another person's money while its own loads. Categories are
// a dictionary and stay fresh for ten minutes; everything else for the cache's usual thirty seconds.

import { queryOptions, type Query, type QueryKey } from '@tanstack/react-query';

import type { ListResponse } from '@/shared/api/wire';
import { offDiskWhileTyped } from '@/shared/cache/kept-on-disk';

import {
  fetchCategories,
  fetchClaim,
  fetchClaims,
  fetchDashboard,
  fetchIssues,
  fetchPerson,
  fetchPersons,
  fetchReturns,
  fetchTransfers,
} from './api';
import { CATEGORIES_FRESH_FOR_MS, moneyKeys } from './keys';
import type {
  ClaimOut,
  ClaimsQuery,
  DashboardQuery,
  IssueOut,
  PersonsQuery,
  PostingsQuery,
  ReturnOut,
  TransferOut,
  TransfersQuery,
} from './types';

// For a record of one id: the previous id's data would be a wrong answer, not a stale one.
const noPlaceholder = () => undefined;

function personOfKey(key: QueryKey | undefined): unknown {
  const selection = key?.[2];
  return typeof selection === 'object' && selection !== null && 'person_id' in selection
    ? selection.person_id
    : undefined;
}

/**
 * Keeps the previous rows only while the same person's list changes its selection: the switch "С учётом сторно"
 * keeps the rows on screen, a move to another person's card does not show the first person's money.
 */
export function samePersonRows<T>(personId: string) {
  return (previous: ListResponse<T> | undefined, previousQuery: Pick<Query, 'queryKey'> | undefined) =>
    previousQuery !== undefined && personOfKey(previousQuery.queryKey) === personId ? previous : undefined;
}

export function dashboardQuery(query: DashboardQuery) {
  return queryOptions({
    queryKey: moneyKeys.dashboard(query),
    queryFn: ({ signal }) => fetchDashboard(query, signal),
  });
}

export function personsQuery(query: PersonsQuery) {
  return queryOptions({
    queryKey: moneyKeys.persons(query),
    queryFn: ({ signal }) => fetchPersons(query, signal),
    ...offDiskWhileTyped(query.q),
  });
}

export function personQuery(id: string) {
  return queryOptions({
    queryKey: moneyKeys.person(id),
    queryFn: ({ signal }) => fetchPerson(id, signal),
    placeholderData: noPlaceholder,
  });
}

export function categoriesQuery() {
  return queryOptions({
    queryKey: moneyKeys.categories(),
    queryFn: ({ signal }) => fetchCategories(signal),
    staleTime: CATEGORIES_FRESH_FOR_MS,
  });
}

export function issuesQuery(query: PostingsQuery) {
  return queryOptions({
    queryKey: moneyKeys.issues(query),
    queryFn: ({ signal }) => fetchIssues(query, signal),
    placeholderData: (previous, previousQuery) =>
      samePersonRows<IssueOut>(query.person_id)(previous, previousQuery),
  });
}

export function returnsQuery(query: PostingsQuery) {
  return queryOptions({
    queryKey: moneyKeys.returns(query),
    queryFn: ({ signal }) => fetchReturns(query, signal),
    placeholderData: (previous, previousQuery) =>
      samePersonRows<ReturnOut>(query.person_id)(previous, previousQuery),
  });
}

export function transfersQuery(query: TransfersQuery) {
  return queryOptions({
    queryKey: moneyKeys.transfers(query),
    queryFn: ({ signal }) => fetchTransfers(query, signal),
    placeholderData: (previous, previousQuery) =>
      samePersonRows<TransferOut>(query.person_id)(previous, previousQuery),
  });
}

/** The claims queue and a person's claims tab. The queue keeps its rows while a filter changes. */
export function claimsQuery(query: ClaimsQuery) {
  const personId = query.person_id;
  return queryOptions({
    queryKey: moneyKeys.claims(query),
    queryFn: ({ signal }) => fetchClaims(query, signal),
    // The queue keeps its rows while a filter changes; a person's tab keeps only that person's.
    placeholderData: (previous, previousQuery) =>
      personId === undefined ? previous : samePersonRows<ClaimOut>(personId)(previous, previousQuery),
    ...offDiskWhileTyped(query.q),
  });
}

export function claimQuery(id: string) {
  return queryOptions({
    queryKey: moneyKeys.claim(id),
    queryFn: ({ signal }) => fetchClaim(id, signal),
    placeholderData: noPlaceholder,
  });
}
