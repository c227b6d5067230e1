// The shared person picker of other sections (expense claims, pay sheets, sites, users): who can be chosen,
// as the server orders them (by last name), at most 50 rows. The server cuts the scope (a site senior sees
// the people of his sites); fired people are dropped here, since the request carries no status.

import { keepPreviousData, queryOptions, useQuery } from '@tanstack/react-query';

import type { ListResponse } from '@/shared/api/wire';
import { offDiskWhileTyped } from '@/shared/cache/kept-on-disk';

import { listEmployees } from './api';
import { peopleKeys, type LookupQuery } from './keys';
import type { EmployeeOut } from './types';

export const PICKER_LIMIT = 50;

/** The picker's request: the search only when there is one, always the limit. */
export function lookupQuery(q: string): LookupQuery {
  const text = q.trim();
  return text === '' ? { limit: PICKER_LIMIT } : { q: text, limit: PICKER_LIMIT };
}

/**
 * The picker's read for the typed text. The previous rows stay while the next answer loads, so the row under the
 * cursor does not blink while a surname is typed.
 */
export function peopleLookupQuery(q: string) {
  const query = lookupQuery(q);
  return queryOptions({
    queryKey: peopleKeys.lookup(query),
    queryFn: ({ signal }) => listEmployees(query, signal),
    placeholderData: keepPreviousData,
    ...offDiskWhileTyped(query.q),
  });
}

/** The rows a person may be chosen from: nobody who was fired, never more than the limit. */
export function pickerRows(answer: ListResponse<EmployeeOut> | undefined): EmployeeOut[] {
  if (answer === undefined) return [];
  return answer.items.filter((row) => row.status !== 'fired').slice(0, PICKER_LIMIT);
}

export interface ЛюдиДляВыбора {
  rows: EmployeeOut[];
  /** No rows yet at all (not even the previous search's). */
  loading: boolean;
  /** A newer answer is on its way; the rows shown are the previous search's. */
  refreshing: boolean;
  error: unknown;
}

/** People to choose from for the typed text. Needs only "core.employee.view". */
export function useЛюдиДляВыбора(q: string): ЛюдиДляВыбора {
  const result = useQuery(peopleLookupQuery(q));
  return {
    rows: pickerRows(result.data),
    loading: result.isPending,
    refreshing: result.isFetching && !result.isPending,
    error: result.error,
  };
}
