import { describe, expect, it } from 'vitest';

import { EMPTY_SEARCH, type SearchState } from '@/shared/routing/search';

import {
  appliedFilterNames,
  cardTab,
  exportSelection,
  isNarrowed,
  parseViewSlug,
  queryFromRoute,
  searchAfterViewSwitch,
  viewSlug,
} from './route';
import type { PeopleView } from './types';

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
