import { describe, expect, it } from 'vitest';

import { buildSearch, parseSearch } from '@/shared/routing/search';

import { shownPeriodId, withOfficialPeriod, withoutSelection, withStateFilter } from './route';

const PERIODS = [{ id: 'op-9' }, { id: 'op-8' }];

describe('the official address', () => {
  it.each([
    ['the address names a listed period', '?f.official=op-8', 'op-8'],
    ['no period named: the most recent', '', 'op-9'],
    ['a period not in the list: the most recent', '?f.official=op-1', 'op-9'],
  ])('%s', (_name, address, shown) => {
    expect(shownPeriodId(parseSearch(address), PERIODS)).toBe(shown);
  });

  it('shows nothing before the list and with an empty list', () => {
    expect(shownPeriodId(parseSearch('?f.official=op-8'), undefined)).toBeNull();
    expect(shownPeriodId(parseSearch(''), [])).toBeNull();
  });

  it('switching the period closes panels and keeps the selection', () => {
    const search = parseSearch('?q=иван&f.state=paid&f.official=op-9&p=official-row:r-1');
    const next = withOfficialPeriod(search, 'op-8');
    expect(next.panels).toEqual([]);
    expect(next.filters).toEqual({ state: 'paid', official: 'op-8' });
    expect(next.q).toBe('иван');
  });

  it('removes the state filter and the search text in one address', () => {
    const search = parseSearch('?q=иван&f.state=paid&f.official=op-9');
    const next = withoutSelection(search);
    expect(next.q).toBeUndefined();
    expect(next.filters).toEqual({ official: 'op-9' });
    expect(buildSearch(withStateFilter(next, 'check_details'))).toContain('f.state=check_details');
  });
});
