// The official view's part of the address: the open period ("f.official"), the state filter ("f.state") and
// the surname search (the address's search text, sent to the server as `q`). A link therefore opens the same
// period with the same selection for a colleague.

import type { SearchState } from '@/shared/routing/search';

import { PAYROLL_FILTERS } from '../../model/route';

function filter(search: SearchState, key: string): string {
  return search.filters[key]?.trim() ?? '';
}

export function addressPeriodId(search: SearchState): string {
  return filter(search, PAYROLL_FILTERS.official);
}

export function stateFilter(search: SearchState): string {
  return filter(search, PAYROLL_FILTERS.state);
}

export function surnameSearch(search: SearchState): string {
  return search.q?.trim() ?? '';
}

/** The period on screen: the address's when the list has it, else the most recent (the list's first). */
export function shownPeriodId(
  search: SearchState,
  periods: readonly { id: string }[] | undefined,
): string | null {
  const named = addressPeriodId(search);
  if (periods === undefined) return null;
  if (named !== '' && periods.some((period) => period.id === named)) return named;
  return periods[0]?.id ?? null;
}

function withFilters(search: SearchState, changes: Readonly<Record<string, string | null>>): SearchState {
  const filters: Record<string, string> = {};
  for (const [name, value] of Object.entries(search.filters)) if (!(name in changes)) filters[name] = value;
  for (const [name, value] of Object.entries(changes))
    if (value !== null && value !== '') filters[name] = value;
  return { ...search, filters };
}

/** Another period, with every panel closed: a row or review panel of one period says nothing about another. */
export function withOfficialPeriod(search: SearchState, periodId: string): SearchState {
  return { ...withFilters(search, { [PAYROLL_FILTERS.official]: periodId }), panels: [] };
}

export function withStateFilter(search: SearchState, state: string | null): SearchState {
  return withFilters(search, { [PAYROLL_FILTERS.state]: state });
}

/**
 * Both the state filter and the search text removed in one address: two navigations built from the same address
 * would each restore the other's filter.
 */
export function withoutSelection(search: SearchState): SearchState {
  const next = withFilters(search, { [PAYROLL_FILTERS.state]: null });
  delete next.q;
  return next;
}
