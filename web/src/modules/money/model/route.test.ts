import { describe, expect, it } from 'vitest';

import { EMPTY_SEARCH, type SearchState } from '@/shared/routing/search';

import {
  appliedDeskFilterNames,
  appliedQueueFilterNames,
  cardTab,
  claimsQueueQueryFromSearch,
  clearDeskSelection,
  clearQueueSelection,
  dashboardQueryFromSearch,
  deskIsNarrowed,
  personCardPath,
  personsQueryFromSearch,
  searchAfterViewSwitch,
  withMoneyFilter,
} from './route';

const search = (part: Partial<SearchState>): SearchState => ({ ...EMPTY_SEARCH, ...part });

describe('the desk selection from the address', () => {
  it.each<[Partial<SearchState>, ReturnType<typeof personsQueryFromSearch>]>([
    [{}, {}],
    [{ filters: { order: 'age' } }, {}],
    [{ filters: { order: 'amount' } }, { order: 'amount' }],
    [
      { q: '  Иван ', filters: { entity: 'le1', over: 'true' } },
      { q: 'Иван', legal_entity_id: 'le1' },
    ],
  ])('%o asks for %o', (part, query) => {
    expect(personsQueryFromSearch(search(part))).toEqual(query);
  });

  it('the summary follows the entity filter only', () => {
    expect(dashboardQueryFromSearch(search({ filters: { entity: 'le1', order: 'amount' } }))).toEqual({
      legal_entity_id: 'le1',
    });
  });

  it('"Снять отбор" clears the switch, the entity and the search in one go and keeps the order', () => {
    const narrowed = search({
      q: 'Ив',
      filters: { over: 'true', entity: 'le1', order: 'amount' },
      panels: [],
    });
    expect(deskIsNarrowed(narrowed)).toBe(true);
    expect(appliedDeskFilterNames(narrowed)).toEqual(['юрлицо', 'только выше порога']);
    const cleared = clearDeskSelection(narrowed);
    expect(cleared).toEqual(search({ filters: { order: 'amount' } }));
    expect(deskIsNarrowed(cleared)).toBe(false);
  });

  it('a filter change closes the panels', () => {
    const open = search({ q: 'Ив', panels: [{ view: 'issue', id: 'p1' }] });
    expect(withMoneyFilter(open, 'entity', 'le2')).toEqual(search({ q: 'Ив', filters: { entity: 'le2' } }));
    expect(withMoneyFilter(search({ filters: { entity: 'le2' } }), 'entity', undefined).filters).toEqual({});
  });
});

describe('the claims queue from the address', () => {
  it.each<[Record<string, string>, ReturnType<typeof claimsQueueQueryFromSearch>, string[]]>([
    [{}, { status: ['submitted'] }, []],
    [
      { receipt: 'none', min: '500000', round: 'on' },
      { status: ['submitted'], no_receipt: true, amount_from: 500000, round_only: true },
      ['без чека', 'только крупные', 'круглые суммы'],
    ],
    [{ min: '12.5', receipt: 'any' }, { status: ['submitted'] }, []],
  ])('%o', (filters, query, names) => {
    expect(claimsQueueQueryFromSearch(search({ filters }))).toEqual(query);
    expect(appliedQueueFilterNames(search({ filters }))).toEqual(names);
  });

  it('"Снять отбор" removes the three switches and nothing else', () => {
    const narrowed = search({ filters: { receipt: 'none', min: '500000', round: 'on', entity: 'le1' } });
    expect(clearQueueSelection(narrowed).filters).toEqual({ entity: 'le1' });
  });
});

describe('moving around the section', () => {
  it('a view switch carries only the entity and the person', () => {
    const from = search({
      q: 'Ив',
      tab: 'claims',
      filters: { entity: 'le1', person: 'p1', over: 'true', period: '2026-05' },
      panels: [{ view: 'claim', id: 'c1' }],
    });
    expect(searchAfterViewSwitch(from)).toEqual({ filters: { entity: 'le1', person: 'p1' }, panels: [] });
  });

  it.each([
    [undefined, 'overview'],
    ['returns', 'returns'],
    ['debts', 'overview'],
  ])('tab %s opens %s', (tab, expected) => {
    expect(cardTab(tab)).toBe(expected);
  });

  it('the card lives under the desk', () => {
    expect(personCardPath('a b')).toBe('/money/accountable/r/a%20b');
  });
});
