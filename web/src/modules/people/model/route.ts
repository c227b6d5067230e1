// The people section's address: its views, filter keys, card tabs and panels, and the one place where the
// address becomes a registry selection. The address is the screen's state, so a link or a reload opens the same
// list, filters and card. The link builders decide which parts of the address travel when the person moves: to
// another row, another tab, another view, or a site filter.

import { NO_VALUE } from '@/shared/forms/select-field';
import { isEmployeeStatus } from '@/shared/people/dictionaries';
import type { EmployeesExportQuery, EmployeesQuery, PeopleView } from '@/shared/people/types';
import { buildPath } from '@/shared/routing/paths';
import { buildSearch, EMPTY_SEARCH, type SearchState } from '@/shared/routing/search';
import { withFilter } from '@/shared/routing/use-search-state';

export const PEOPLE_SECTION = 'people';
export const ALL_VIEW_SLUG = 'employees';
export const NO_TYPE_VIEW_SLUG = 'type-none';
const TYPE_PREFIX = 'type-';

/** Filter keys of the address, without the "f." every filter carries there. */
export const PEOPLE_FILTERS = {
  status: 'status',
  site: 'site',
  /** "true" only. */
  debt: 'debt',
  /** 4, 5 or 6. */
  category: 'category',
  region: 'region',
} as const;

/** Card tabs in their order; an unknown or missing tab is the overview. */
export const CARD_TABS = [
  'overview',
  'documents',
  'assignments',
  'payouts',
  'debts',
  'payslip',
  'history',
] as const;
export type CardTab = (typeof CARD_TABS)[number];

export function cardTab(tab: string | undefined): CardTab {
  return (CARD_TABS as readonly string[]).includes(tab ?? '') ? (tab as CardTab) : 'overview';
}

/** The section's side panels. All of them can be undone; firing and writing off a debt are modal dialogs. */
export const PEOPLE_PANELS = {
  newEmployee: 'new-employee',
  edit: 'emp-edit',
  status: 'emp-status',
  document: 'emp-doc',
  payout: 'emp-payout',
  assign: 'emp-assign',
  transfer: 'asgn-transfer',
  close: 'asgn-close',
  rate: 'asgn-rate',
  siteStaff: 'site-staff',
} as const;
/** The id of the new-employee panel opened without context. */
export const NEW_EMPLOYEE_PANEL_ID = 'new';
/** The id of the staffing wizard opened from the registry: the site is chosen in the wizard. */
export const STAFFING_FROM_REGISTRY_ID = 'выбор';

export const ALL_VIEW: PeopleView = Object.freeze({ kind: 'all' });

/**
 * Employment views are addressed by the type's id, never by a slug made of its title: titles are the
 * administrator's data and change.
 */
export function viewSlug(view: PeopleView): string {
  if (view.kind === 'all') return ALL_VIEW_SLUG;
  return view.typeId === null ? NO_TYPE_VIEW_SLUG : `${TYPE_PREFIX}${view.typeId}`;
}

/** The view an address names, or null when the slug is none of "employees", "type-none", "type-{id}". */
export function parseViewSlug(slug: string): PeopleView | null {
  if (slug === ALL_VIEW_SLUG) return ALL_VIEW;
  if (slug === NO_TYPE_VIEW_SLUG) return { kind: 'employment', typeId: null };
  if (slug.startsWith(TYPE_PREFIX) && slug.length > TYPE_PREFIX.length) {
    return { kind: 'employment', typeId: slug.slice(TYPE_PREFIX.length) };
  }
  return null;
}

export function sameView(a: PeopleView, b: PeopleView): boolean {
  if (a.kind === 'all' || b.kind === 'all') return a.kind === b.kind;
  return a.typeId === b.typeId;
}

function filled(text: string | undefined): text is string {
  return text !== undefined && text !== '';
}

/**
 * The registry selection of an address; the only place where the address becomes a query. No limit or offset:
 * the server returns the whole selection. A status that is not one of the six codes is not sent (but still
 * counts as an applied filter, see `appliedFilterNames`). The view of people without a type sends no type: the
 * server cannot filter on a missing one, and `rowsOfView` keeps the untyped rows.
 */
export function queryFromRoute(view: PeopleView, search: SearchState): EmployeesQuery {
  const f = search.filters;
  const status = f[PEOPLE_FILTERS.status];
  const site = f[PEOPLE_FILTERS.site];
  const region = f[PEOPLE_FILTERS.region];
  const category = f[PEOPLE_FILTERS.category];
  const categoryNumber = filled(category) && /^[0-9]+$/.test(category) ? Number(category) : undefined;
  return {
    ...(filled(status) && isEmployeeStatus(status) ? { status } : {}),
    ...(filled(site) ? { site_id: site } : {}),
    ...(filled(region) ? { region } : {}),
    ...(categoryNumber === undefined ? {} : { guard_category: categoryNumber }),
    ...(f[PEOPLE_FILTERS.debt] === 'true' ? { has_debt: true } : {}),
    ...(view.kind === 'employment' && view.typeId !== null ? { employment_type_id: view.typeId } : {}),
    ...(filled(search.q) ? { q: search.q } : {}),
  };
}

/** The workbook gets the same selection as the list, so the file holds the slice on the screen. */
export function exportSelection(query: EmployeesQuery): EmployeesExportQuery {
  return {
    ...(query.status === undefined ? {} : { status: query.status }),
    ...(query.site_id === undefined ? {} : { site_id: query.site_id }),
    ...(query.region === undefined ? {} : { region: query.region }),
    ...(query.guard_category === undefined ? {} : { guard_category: query.guard_category }),
    ...(query.has_debt === undefined ? {} : { has_debt: query.has_debt }),
    ...(query.employment_type_id === undefined ? {} : { employment_type_id: query.employment_type_id }),
    ...(query.q === undefined ? {} : { q: query.q }),
  };
}

/**
 * The applied filters named in the collapsed filter title, in its order. What the address holds counts, even a
 * value the query does not send (a hand-written "f.status=bogus"): the person did narrow the list.
 */
export function appliedFilterNames(search: SearchState): string[] {
  const f = search.filters;
  const names: string[] = [];
  if (filled(f[PEOPLE_FILTERS.status])) names.push('статус');
  if (filled(f[PEOPLE_FILTERS.category])) names.push('разряд');
  if (filled(f[PEOPLE_FILTERS.site])) names.push('объект');
  if (filled(f[PEOPLE_FILTERS.region])) names.push('регион');
  if (f[PEOPLE_FILTERS.debt] === 'true') names.push('только с долгом');
  return names;
}

/** A search, any filter or an employment view narrows the list: the composition and the empty state say so. */
export function isNarrowed(view: PeopleView, search: SearchState): boolean {
  return view.kind === 'employment' || filled(search.q?.trim()) || appliedFilterNames(search).length > 0;
}

/**
 * The address after switching views: search and filters carried over, the card tab and the panel stack dropped
 * (the card belongs to the previous slice and closes).
 */
export function searchAfterViewSwitch(search: SearchState): SearchState {
  return { ...(search.q === undefined ? {} : { q: search.q }), filters: search.filters, panels: [] };
}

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
