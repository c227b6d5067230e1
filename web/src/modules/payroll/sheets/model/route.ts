// The "Ведомости" view's part of the address: the month, the registry's four filters, the open sheet and the
// collapsed registry. The open sheet is an identifier, not site and month: a site can have two sheets in a month.
//
// A month change drops the open sheet and closes every panel (a sheet belongs to its month). A filter change
// closes the panels but keeps the sheet: the grid is read by the address, not by the filtered list, so a status
// filter narrows the list without closing the sheet being worked on.

import { buildSearch, type SearchState } from '@/shared/routing/search';
import type { RegistrySelection, SheetKind } from '@/shared/payroll/types';
import type { Period } from '@/shared/time/period';

import { PAYROLL_FILTERS, withPeriod } from '../../model/route';

/** The registry's filters, each with the name the filter drawer's toggle lists when it is in force. */
export const REGISTRY_FILTERS = [
  { key: PAYROLL_FILTERS.status, name: 'состояние' },
  { key: PAYROLL_FILTERS.kind, name: 'тип' },
  { key: PAYROLL_FILTERS.entity, name: 'юрлицо' },
  { key: PAYROLL_FILTERS.customer, name: 'заказчик' },
] as const;

export type RegistryFilterKey = (typeof REGISTRY_FILTERS)[number]['key'];

function filter(search: SearchState, key: string): string {
  return search.filters[key]?.trim() ?? '';
}

export function kindOf(search: SearchState): SheetKind | '' {
  const kind = filter(search, PAYROLL_FILTERS.kind);
  return kind === 'admin' || kind === 'site' ? kind : '';
}

/** What the registry asks for this month and these filters. */
export function registrySelection(search: SearchState, month: Period): RegistrySelection {
  return {
    year: month.year,
    month: month.month,
    status: filter(search, PAYROLL_FILTERS.status),
    legal_entity_id: filter(search, PAYROLL_FILTERS.entity),
    customer_id: filter(search, PAYROLL_FILTERS.customer),
    kind: kindOf(search),
  };
}

export function filterValue(search: SearchState, key: RegistryFilterKey): string {
  return key === PAYROLL_FILTERS.kind ? kindOf(search) : filter(search, key);
}

/** Names of the filters in force, for the drawer's toggle. */
export function appliedFilterNames(search: SearchState): string[] {
  return REGISTRY_FILTERS.filter(({ key }) => filterValue(search, key) !== '').map(({ name }) => name);
}

export function isFiltered(search: SearchState): boolean {
  return appliedFilterNames(search).length > 0;
}

export function openSheetId(search: SearchState): string {
  return filter(search, PAYROLL_FILTERS.sheet);
}

export function registryCollapsed(search: SearchState): boolean {
  return filter(search, PAYROLL_FILTERS.list) === 'off';
}

function withFilters(search: SearchState, changes: Readonly<Record<string, string | null>>): SearchState {
  const filters: Record<string, string> = {};
  for (const [name, value] of Object.entries(search.filters)) if (!(name in changes)) filters[name] = value;
  for (const [name, value] of Object.entries(changes))
    if (value !== null && value !== '') filters[name] = value;
  return { ...search, filters };
}

/** Another month: the open sheet goes and every panel closes. */
export function withSheetsMonth(search: SearchState, month: Period): SearchState {
  return withPeriod(withFilters(search, { [PAYROLL_FILTERS.sheet]: null }), month);
}

/** A registry filter set or removed: panels close, the open sheet stays. */
export function withRegistryFilter(search: SearchState, key: RegistryFilterKey, value: string): SearchState {
  return { ...withFilters(search, { [key]: value }), panels: [] };
}

/** "Показать все ведомости": the status, kind, legal entity and customer filters in one address. */
export function withoutRegistryFilters(search: SearchState): SearchState {
  return {
    ...withFilters(search, Object.fromEntries(REGISTRY_FILTERS.map(({ key }) => [key, null]))),
    panels: [],
  };
}

export function withRegistryCollapsed(search: SearchState, collapsed: boolean): SearchState {
  return withFilters(search, { [PAYROLL_FILTERS.list]: collapsed ? 'off' : null });
}

/** A registry row: the same address with the sheet set and the panels closed. */
export function sheetRowAddress(pathname: string, search: SearchState, sheetId: string): string {
  return `${pathname}${buildSearch({ ...withFilters(search, { [PAYROLL_FILTERS.sheet]: sheetId }), panels: [] })}`;
}
