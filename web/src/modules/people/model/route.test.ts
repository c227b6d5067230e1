import { describe, expect, it } from 'vitest';

import { NO_VALUE } from '@/shared/forms/select-field';
import type { PeopleView } from '@/shared/people/types';
import { EMPTY_SEARCH, parseSearch, type SearchState } from '@/shared/routing/search';

import {
  appliedFilterNames,
  cardTab,
  exportSelection,
  filterControlValue,
  isNarrowed,
  parseViewSlug,
  PEOPLE_FILTERS,
  queryFromRoute,
  rowHref,
  searchAfterViewSwitch,
  siteFilterHref,
  tabHref,
  viewSlug,
  viewSwitchHref,
  withPeopleFilter,
  type PeopleFilterKey,
} from './route';

const ALL: PeopleView = { kind: 'all' };
const NONE: PeopleView = { kind: 'employment', typeId: null };
const STAFF: PeopleView = { kind: 'employment', typeId: 'a1b2' };

function search(filters: Record<string, string>, q?: string): SearchState {
  return { ...EMPTY_SEARCH, filters, ...(q === undefined ? {} : { q }) };
}

describe('view slugs', () => {
  it.each([
    [ALL, 'employees'],
    [NONE, 'type-none'],
    [STAFF, 'type-a1b2'],
  ])('%o is addressed as %s and read back', (view, slug) => {
    expect(viewSlug(view)).toBe(slug);
    expect(parseViewSlug(slug)).toEqual(view);
  });

  it.each(['type-', 'staff', 'Employees', ''])('"%s" is no view of the section', (slug) => {
    expect(parseViewSlug(slug)).toBeNull();
  });
});

describe('the selection of an address', () => {
  it.each<[string, PeopleView, SearchState, object]>([
    ['nothing narrows the whole registry', ALL, EMPTY_SEARCH, {}],
    [
      'every filter and the search',
      ALL,
      search({ status: 'sick', site: 's1', region: 'Пермский край', category: '5', debt: 'true' }, 'Ив'),
      { status: 'sick', site_id: 's1', region: 'Пермский край', guard_category: 5, has_debt: true, q: 'Ив' },
    ],
    ['an unknown status is not sent', ALL, search({ status: 'bogus' }), {}],
    ['a debt filter other than "true" is not sent', ALL, search({ debt: 'false' }), {}],
    ['a category that is not a number is not sent', ALL, search({ category: 'пять' }), {}],
    ['an employment view sends its type', STAFF, EMPTY_SEARCH, { employment_type_id: 'a1b2' }],
    ['the view without a type cannot be filtered on the server', NONE, EMPTY_SEARCH, {}],
  ])('%s', (_why, view, state, expected) => {
    expect(queryFromRoute(view, state)).toEqual(expected);
  });

  it('the workbook gets the list filters and no paging', () => {
    expect(
      exportSelection({ status: 'reserve', legal_entity_id: 'le', q: 'а', limit: 50, offset: 100 }),
    ).toEqual({ status: 'reserve', q: 'а' });
  });
});

describe('applied filters', () => {
  it('are named in the collapsed title in a fixed order, a hand-written bogus status included', () => {
    const state = search({ debt: 'true', region: 'Москва', site: 's', category: '4', status: 'bogus' });
    expect(appliedFilterNames(state)).toEqual(['статус', 'разряд', 'объект', 'регион', 'только с долгом']);
  });

  it.each<[string, PeopleView, SearchState, boolean]>([
    ['the plain registry', ALL, EMPTY_SEARCH, false],
    ['a search', ALL, search({}, 'Петров'), true],
    ['a blank search', ALL, search({}, '  '), false],
    ['a bogus status still narrows', ALL, search({ status: 'bogus' }), true],
    ['an employment view', STAFF, EMPTY_SEARCH, true],
  ])('%s narrows: %s', (_why, view, state, expected) => {
    expect(isNarrowed(view, state)).toBe(expected);
  });

  it('switching views keeps the search and filters and drops the tab and panels', () => {
    const state: SearchState = {
      q: 'Ив',
      filters: { status: 'sick' },
      tab: 'documents',
      panels: [{ view: 'emp-edit', id: 'e1' }],
    };
    expect(searchAfterViewSwitch(state)).toEqual({ q: 'Ив', filters: { status: 'sick' }, panels: [] });
  });
});

describe('card tabs', () => {
  it.each([
    ['history', 'history'],
    ['payslip', 'payslip'],
    [undefined, 'overview'],
    ['bogus', 'overview'],
  ])('%s opens %s', (tab, expected) => {
    expect(cardTab(tab)).toBe(expected);
  });
});

// ---- Links between the screens ----------------------------------------------------------------------------

const STAFF_TYPE: PeopleView = { kind: 'employment', typeId: 'staff' };

// A card open on its history tab with a panel over it, a search and a region filter.
const OPEN = parseSearch('?q=Ив&f.region=Пермь&tab=history&p=emp-status:e1');

describe('filter controls and the address', () => {
  it.each<[string, PeopleFilterKey, string, string]>([
    [
      'a chosen status is written',
      PEOPLE_FILTERS.status,
      'sick',
      'f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C&f.status=sick',
    ],
    ['"Любой регион" removes the filter', PEOPLE_FILTERS.region, NO_VALUE, ''],
    [
      'the debt switch on',
      PEOPLE_FILTERS.debt,
      'true',
      'f.debt=true&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C',
    ],
    [
      'the debt switch off writes nothing',
      PEOPLE_FILTERS.debt,
      '',
      'f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C',
    ],
    ['a category', PEOPLE_FILTERS.category, '5', 'f.category=5&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C'],
  ])('%s; search, tab and panels stay', (_name, key, value, filters) => {
    const next = withPeopleFilter(OPEN, key, value);
    const href = rowHref(ALL, 'e1', next);
    const wanted = ['q=%D0%98%D0%B2', filters, 'tab=history', 'p=emp-status:e1'].filter(
      (part) => part !== '',
    );
    expect(href).toBe(`/people/employees/r/e1?${wanted.join('&')}`);
  });

  it('what a control shows and what the list asks come from the same address', () => {
    const search = withPeopleFilter(
      withPeopleFilter(OPEN, PEOPLE_FILTERS.status, 'leave'),
      PEOPLE_FILTERS.debt,
      'true',
    );
    expect(filterControlValue(search, PEOPLE_FILTERS.status)).toBe('leave');
    expect(filterControlValue(search, PEOPLE_FILTERS.site)).toBe(NO_VALUE);
    expect(queryFromRoute(STAFF_TYPE, search)).toEqual({
      status: 'leave',
      region: 'Пермь',
      has_debt: true,
      employment_type_id: 'staff',
      q: 'Ив',
    });
  });
});

describe('moving about the section', () => {
  it.each<[string, string, string]>([
    [
      'another tab keeps the rest',
      tabHref(ALL, 'e1', OPEN, 'documents'),
      '/people/employees/r/e1?q=%D0%98%D0%B2&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C&tab=documents&p=emp-status:e1',
    ],
    [
      'the overview is the tab without a tab',
      tabHref(ALL, 'e1', OPEN, 'overview'),
      '/people/employees/r/e1?q=%D0%98%D0%B2&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C&p=emp-status:e1',
    ],
    [
      'another view closes the card, its tab and panels',
      viewSwitchHref(STAFF_TYPE, OPEN),
      '/people/type-staff?q=%D0%98%D0%B2&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C',
    ],
    [
      'the card’s site drops everything but that site',
      siteFilterHref(STAFF_TYPE, 's-9'),
      '/people/type-staff?f.site=s-9',
    ],
  ])('%s', (_name, href, want) => {
    expect(href).toBe(want);
  });

  it('a hand-written bogus status stays in the address but is not asked for', () => {
    const bogus: SearchState = parseSearch('?f.status=bogus');
    expect(filterControlValue(bogus, PEOPLE_FILTERS.status)).toBe('bogus');
    expect(queryFromRoute(ALL, bogus)).toEqual({});
  });
});
