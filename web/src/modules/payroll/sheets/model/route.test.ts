import { describe, expect, it } from 'vitest';

import { buildSearch, parseSearch } from '@/shared/routing/search';

import {
  appliedFilterNames,
  registrySelection,
  sheetRowAddress,
  withoutRegistryFilters,
  withRegistryFilter,
  withSheetsMonth,
} from './route';

const AUGUST = { year: 2026, month: 8 };
const OPEN = parseSearch('?f.period=2026-08&f.sheet=pr-1&f.status=draft&f.list=off&p=sheet-person:pe-1');

describe('the sheets address', () => {
  it.each<[title: string, next: string, expected: string]>([
    [
      'a month change drops the sheet and the panels, keeps the filters',
      buildSearch(withSheetsMonth(OPEN, { year: 2026, month: 9 })),
      '?f.list=off&f.period=2026-09&f.status=draft',
    ],
    [
      'a filter change closes the panels, keeps the sheet',
      buildSearch(withRegistryFilter(OPEN, 'kind', 'admin')),
      '?f.kind=admin&f.list=off&f.period=2026-08&f.sheet=pr-1&f.status=draft',
    ],
    [
      'a filter removed',
      buildSearch(withRegistryFilter(OPEN, 'status', '')),
      '?f.list=off&f.period=2026-08&f.sheet=pr-1',
    ],
    [
      '"Показать все ведомости" removes the four filters',
      buildSearch(
        withoutRegistryFilters(
          parseSearch('?f.period=2026-08&f.kind=site&f.entity=e&f.customer=c&f.status=paid'),
        ),
      ),
      '?f.period=2026-08',
    ],
  ])('%s', (_title, next, expected) => {
    expect(next).toBe(expected);
  });

  it('a row opens its sheet at the same path, panels closed', () => {
    expect(sheetRowAddress('/payroll/sheets', OPEN, 'pr-2')).toBe(
      '/payroll/sheets?f.list=off&f.period=2026-08&f.sheet=pr-2&f.status=draft',
    );
  });

  it.each<[address: string, kind: string, applied: string[]]>([
    ['?f.kind=admin&f.entity=le-1', 'admin', ['тип', 'юрлицо']],
    ['?f.kind=site&f.customer=c-1&f.status=paid', 'site', ['состояние', 'тип', 'заказчик']],
    ['?f.kind=all', '', []],
  ])('reads %s', (address, kind, applied) => {
    const search = parseSearch(address);
    expect(registrySelection(search, AUGUST).kind).toBe(kind);
    expect(appliedFilterNames(search)).toEqual(applied);
  });
});
