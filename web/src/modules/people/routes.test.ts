import { describe, expect, it } from 'vitest';

import { NO_VALUE } from '@/shared/forms/select-field';
import { PEOPLE_FILTERS, queryFromRoute } from '@/shared/people/route';
import type { PeopleView } from '@/shared/people/types';
import { parseSearch, type SearchState } from '@/shared/routing/search';

import {
  filterControlValue,
  rowHref,
  siteFilterHref,
  tabHref,
  viewSwitchHref,
  withPeopleFilter,
  type PeopleFilterKey,
} from './routes';

const ALL: PeopleView = { kind: 'all' };
const STAFF: PeopleView = { kind: 'employment', typeId: 'staff' };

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
    expect(queryFromRoute(STAFF, search)).toEqual({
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
      viewSwitchHref(STAFF, OPEN),
      '/people/type-staff?q=%D0%98%D0%B2&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C',
    ],
    [
      'the card’s site drops everything but that site',
      siteFilterHref(STAFF, 's-9'),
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
