import { describe, expect, it } from 'vitest';

import { parseSearch } from '@/shared/routing/search';

import {
  PAYROLL_FILTERS,
  PAYROLL_PANELS,
  payrollTabs,
  payrollViewPath,
  periodOf,
  shownSite,
  siteSearchText,
  withPeriod,
  withSite,
} from './route';

const NOW = new Date(2026, 7, 14);

describe('payrollTabs', () => {
  it.each<[title: string, codes: string[], tabs: string[]]>([
    ['a time-keeper sees the timesheet only', ['core.timesheet.view', 'core.timesheet.edit'], ['Табель']],
    [
      'finance sees everything it holds, in the section order',
      [
        'core.payroll.view',
        'core.timesheet.view',
        'core.official.view',
        'core.dashboard.view',
        'core.debt.view',
      ],
      ['Ведомости', 'Табель', 'Официально', 'Сводка', 'Долги'],
    ],
    ['the dashboard alone reaches the summary', ['core.dashboard.view'], ['Сводка']],
    ['no payroll code, no tab', ['core.employee.view'], []],
  ])('%s', (_title, codes, tabs) => {
    expect(payrollTabs(codes).map((tab) => tab.title)).toEqual(tabs);
  });
});

describe('switching views', () => {
  it('leads to the bare view: no filter, no panel is carried', () => {
    expect(payrollViewPath('timesheet')).toBe('/payroll/timesheet');
    expect(payrollViewPath('sheets')).toBe('/payroll/sheets');
  });
});

describe('the address keys', () => {
  it('are declared once each', () => {
    const keys = Object.values(PAYROLL_FILTERS);
    expect(new Set(keys).size).toBe(keys.length);
    const kinds = Object.values(PAYROLL_PANELS);
    expect(new Set(kinds).size).toBe(kinds.length);
  });
});

describe('the timesheet address', () => {
  it.each<[search: string, period: { year: number; month: number }]>([
    ['?f.period=2026-05', { year: 2026, month: 5 }],
    ['', { year: 2026, month: 8 }],
    ['?f.period=2026-13', { year: 2026, month: 8 }],
    ['?f.period=май', { year: 2026, month: 8 }],
  ])('%s → the month', (search, period) => {
    expect(periodOf(parseSearch(search), NOW)).toEqual(period);
  });

  it.each<[search: string, sites: { site_id: string }[] | undefined, site: string | null]>([
    ['?f.site=s2', [{ site_id: 's1' }, { site_id: 's2' }], 's2'],
    // A link to a site not in this list still opens it: the grid's own answer says whether it may.
    ['?f.site=s9', [{ site_id: 's1' }], 's9'],
    ['', [{ site_id: 's1' }, { site_id: 's2' }], 's1'],
    ['', [], null],
    ['', undefined, null],
    ['?f.site=', [{ site_id: 's1' }], 's1'],
  ])('%s → the site shown', (search, sites, site) => {
    expect(shownSite(parseSearch(search), sites)).toBe(site);
  });

  it('reads the list search', () => {
    expect(siteSearchText(parseSearch('?f.q=%20склад%20'))).toBe('склад');
    expect(siteSearchText(parseSearch(''))).toBe('');
  });

  it('a new site or month keeps the other keys and closes every panel', () => {
    const search = parseSearch('?f.period=2026-08&f.site=s1&p=sheet-row:r1');
    expect(withSite(search, 's2')).toMatchObject({ filters: { period: '2026-08', site: 's2' }, panels: [] });
    expect(withPeriod(search, { year: 2026, month: 9 })).toMatchObject({
      filters: { period: '2026-09', site: 's1' },
      panels: [],
    });
  });
});
