// Addresses of the people screens. The view, the open card, the search text, the filters, the card tab and the
// panel stack all live in the address (a link or a reload opens the same screen); these builders decide which
// of them travel when the person moves: to another row, another tab, another view, or a site filter.

import { NO_VALUE } from '@/shared/forms/select-field';
import {
  ALL_VIEW,
  PEOPLE_FILTERS,
  PEOPLE_SECTION,
  searchAfterViewSwitch,
  viewSlug,
} from '@/shared/people/route';
import type { PeopleView } from '@/shared/people/types';
import { buildPath } from '@/shared/routing/paths';
import { buildSearch, EMPTY_SEARCH, type SearchState } from '@/shared/routing/search';
import { withFilter } from '@/shared/routing/use-search-state';

export type PeopleFilterKey = (typeof PEOPLE_FILTERS)[keyof typeof PEOPLE_FILTERS];

/** "/people/{view}" or "/people/{view}/r/{id}" with the search state written after it. */
export function peopleHref(view: PeopleView, rowId: string | undefined, search: SearchState): string {
  return (
    buildPath({ section: PEOPLE_SECTION, view: viewSlug(view), ...(rowId === undefined ? {} : { rowId }) }) +
    buildSearch(search)
  );
}

/** The whole registry with nothing narrowed: the way back from an address the section does not know. */
export const ALL_VIEW_HREF = buildPath({ section: PEOPLE_SECTION, view: viewSlug(ALL_VIEW) });

/** A row opens its card and keeps everything else of the address: search, filters, tab and panels. */
export function rowHref(view: PeopleView, id: string, search: SearchState): string {
  return peopleHref(view, id, search);
}

/** Another tab of the open card; the overview is the tab an address without one means. */
export function tabHref(view: PeopleView, id: string, search: SearchState, tab: string): string {
  const next: SearchState = { ...search };
  if (tab === 'overview') delete next.tab;
  else next.tab = tab;
  return peopleHref(view, id, next);
}

/** Another view: search and filters travel, the card closes with its tab and panels (they were that slice's). */
export function viewSwitchHref(target: PeopleView, search: SearchState): string {
  return peopleHref(target, undefined, searchAfterViewSwitch(search));
}

/** The site of a card as a link: the current view's registry filtered by that site, and nothing else. */
export function siteFilterHref(view: PeopleView, siteId: string): string {
  return peopleHref(view, undefined, { filters: { [PEOPLE_FILTERS.site]: siteId }, panels: [] });
}

/** A person found by the duplicate check, in the whole registry with no filters. */
export function duplicateHitHref(id: string): string {
  return peopleHref(ALL_VIEW, id, EMPTY_SEARCH);
}

/**
 * The address after a filter control changed. The choice "Любой …" (NO_VALUE) and an empty text remove the
 * filter; the debt switch is written only when on. The card stays open (it is replaced only by another row).
 */
export function withPeopleFilter(search: SearchState, key: PeopleFilterKey, value: string): SearchState {
  const off = value === NO_VALUE || value === '' || (key === PEOPLE_FILTERS.debt && value !== 'true');
  return withFilter(search, key, off ? undefined : value);
}

/** What a select filter shows for the address: its value, or the empty choice when none is applied. */
export function filterControlValue(search: SearchState, key: PeopleFilterKey): string {
  const value = search.filters[key];
  return value === undefined || value === '' ? NO_VALUE : value;
}

export function debtOnly(search: SearchState): boolean {
  return search.filters[PEOPLE_FILTERS.debt] === 'true';
}
