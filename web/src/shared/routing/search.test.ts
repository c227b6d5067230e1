import { describe, expect, it } from 'vitest';

import {
  buildSearch,
  EMPTY_SEARCH,
  MAX_PANELS,
  parseSearch,
  popPanel,
  pushPanel,
  type PanelRef,
  type SearchState,
} from './search';

function state(part: Partial<SearchState>): SearchState {
  return { filters: {}, panels: [], ...part };
}

const panel = (view: string, id: string): PanelRef => ({ view, id });

describe('buildSearch', () => {
  it.each<[string, SearchState, string]>([
    ['an empty state gives the empty text', EMPTY_SEARCH, ''],
    ['an empty search text is left out', state({ q: '' }), ''],
    ['an empty tab is left out', state({ tab: '' }), ''],
    [
      'fixed order q, filters by key, tab',
      state({ q: 'x', tab: 'history', filters: { b: '2', a: '1' } }),
      '?q=x&f.a=1&f.b=2&tab=history',
    ],
    [
      'sort between the text and the filters',
      state({ q: 'x', sort: { column: 'name', dir: 'desc' }, filters: { a: '1' } }),
      '?q=x&sort=name:desc&f.a=1',
    ],
    [
      'filters sorted by code unit, not by locale',
      state({ filters: { b: '1', B: '2', а: '3' } }),
      '?f.B=2&f.b=1&f.%D0%B0=3',
    ],
    ['an empty filter value stays with nothing after "="', state({ filters: { status: '' } }), '?f.status='],
    [
      'values are percent-encoded, structural ":" and "," stay bare',
      state({ q: 'Иванов & сын', panels: [panel('issue', 'a b'), panel('card', '7')] }),
      '?q=%D0%98%D0%B2%D0%B0%D0%BD%D0%BE%D0%B2%20%26%20%D1%81%D1%8B%D0%BD&p=issue:a%20b,card:7',
    ],
    [
      'only the last three panels are written',
      state({ panels: [panel('a', '1'), panel('b', '2'), panel('c', '3'), panel('d', '4')] }),
      '?p=b:2,c:3,d:4',
    ],
  ])('%s', (_name, input, expected) => {
    expect(buildSearch(input)).toBe(expected);
  });

  it('gives the same text for the same selection whatever order the filters were set in', () => {
    const one = buildSearch(state({ filters: { site: '5', status: 'active', month: '2026-08' } }));
    const two = buildSearch(state({ filters: { month: '2026-08', status: 'active', site: '5' } }));
    expect(one).toBe(two);
  });
});

describe('parseSearch', () => {
  it.each<[string, string, SearchState]>([
    ['the empty text', '', EMPTY_SEARCH],
    ['a lone "?"', '?', EMPTY_SEARCH],
    ['the leading "?" is optional', 'q=x&tab=docs', state({ q: 'x', tab: 'docs' })],
    ['an empty q gives no search', '?q=', EMPTY_SEARCH],
    ['"+" reads as a space', '?q=a+b', state({ q: 'a b' })],
    ['a broken percent sequence stays as typed', '?q=100%', state({ q: '100%' })],
    [
      'four panels parse to the first three',
      '?p=a:1,b:2,c:3,d:4',
      state({ panels: [panel('a', '1'), panel('b', '2'), panel('c', '3')] }),
    ],
    ['broken chunks are skipped, the rest works', '?p=a:1,:2,b:,c', state({ panels: [panel('a', '1')] })],
    [
      'broken chunks do not count towards the ceiling',
      '?p=x,a:1,:y,b:2,c:3,d:4',
      state({ panels: [panel('a', '1'), panel('b', '2'), panel('c', '3')] }),
    ],
    ['a panel id keeps everything after its first colon', '?p=a:1:2', state({ panels: [panel('a', '1:2')] })],
    ['a sort without a colon is ignored', '?sort=name', EMPTY_SEARCH],
    ['a sort with nothing before the colon is ignored', '?sort=:asc', EMPTY_SEARCH],
    ['a sort with an unknown direction is ignored', '?sort=name:up', EMPTY_SEARCH],
    [
      'a sort with two colons splits at the second',
      '?sort=a:b:asc',
      state({ sort: { column: 'a:b', dir: 'asc' } }),
    ],
    ['"f." alone is ignored', '?f.=1', EMPTY_SEARCH],
    ['a filter keeps an empty value', '?f.status=', state({ filters: { status: '' } })],
    ['a filter without "=" has an empty value', '?f.status', state({ filters: { status: '' } })],
    ['a tracking parameter is ignored', '?utm_source=mail&q=x', state({ q: 'x' })],
    [
      'the later of two filters with one key wins',
      '?f.a=1&f.b=2&f.a=3',
      state({ filters: { a: '3', b: '2' } }),
    ],
    ['an empty later q does not displace an earlier one', '?q=x&q=', state({ q: 'x' })],
    ['an empty later tab does not displace an earlier one', '?tab=docs&tab=', state({ tab: 'docs' })],
    [
      'an invalid later sort does not displace an earlier one',
      '?sort=name:asc&sort=bad',
      state({ sort: { column: 'name', dir: 'asc' } }),
    ],
    [
      'a later valid sort replaces an earlier one',
      '?sort=a:asc&sort=b:desc',
      state({ sort: { column: 'b', dir: 'desc' } }),
    ],
    ['a later stack replaces an earlier one', '?p=a:1,b:2&p=c:3', state({ panels: [panel('c', '3')] })],
    [
      'a later stack with no good chunk leaves the earlier one',
      '?p=a:1&p=broken',
      state({ panels: [panel('a', '1')] }),
    ],
  ])('%s', (_name, input, expected) => {
    expect(parseSearch(input)).toEqual(expected);
  });

  it('keeps a filter named "__proto__" as an ordinary key', () => {
    const parsed = parseSearch('?f.__proto__=x&f.a=1');
    expect(Object.keys(parsed.filters).sort()).toEqual(['__proto__', 'a']);
    expect(Object.getPrototypeOf(parsed.filters)).toBe(Object.prototype);
  });
});

describe('state → address → state', () => {
  it.each<[string, SearchState]>([
    ['empty', EMPTY_SEARCH],
    ['search text with reserved characters', state({ q: 'a&b=c?d#e+f 100%, x:y' })],
    ['sort on a column with a colon', state({ sort: { column: 'pay:total', dir: 'asc' } })],
    [
      'filters with Cyrillic and reserved characters',
      state({ filters: { статус: 'в работе', 'a&b': 'c=d', e: '' } }),
    ],
    ['tab', state({ tab: 'payslip' })],
    [
      'a stack of panels',
      state({ panels: [panel('card', 'c0ffee-1'), panel('issue', 'new'), panel('notifications', 'all')] }),
    ],
    [
      'everything at once',
      state({
        q: 'Петров',
        sort: { column: 'balance', dir: 'desc' },
        filters: { site: '12', month: '2026-08' },
        tab: 'history',
        panels: [panel('issue', 'new')],
      }),
    ],
  ])('%s', (_name, input) => {
    const address = buildSearch(input);
    expect(parseSearch(address)).toEqual(input);
    // The address built from the parsed state is the same text, so links compare equal.
    expect(buildSearch(parseSearch(address))).toBe(address);
  });
});

describe('panel stack', () => {
  const a = panel('a', '1');
  const b = panel('b', '2');
  const c = panel('c', '3');
  const d = panel('d', '4');

  it.each<[string, readonly PanelRef[], PanelRef, readonly PanelRef[]]>([
    ['push onto an empty stack', [], a, [a]],
    ['push on top', [a, b], c, [a, b, c]],
    ['a panel already open moves to the top, length unchanged', [a, b, c], a, [b, c, a]],
    ['the same kind with another id is another panel', [a], panel('a', '9'), [a, panel('a', '9')]],
    ['a full stack pushes out its bottom panel', [a, b, c], d, [b, c, d]],
  ])('%s', (_name, before, pushed, after) => {
    const next = pushPanel(state({ panels: before, q: 'kept' }), pushed);
    expect(next.panels).toEqual(after);
    expect(next.panels.length).toBeLessThanOrEqual(MAX_PANELS);
    expect(next.q).toBe('kept');
  });

  it('pop drops the top panel and leaves the rest of the state', () => {
    const next = popPanel(state({ tab: 'docs', panels: [a, b] }));
    expect(next).toEqual(state({ tab: 'docs', panels: [a] }));
  });

  it('pop of an empty stack returns it unchanged', () => {
    const empty = state({ q: 'x' });
    expect(popPanel(empty)).toBe(empty);
  });
});
