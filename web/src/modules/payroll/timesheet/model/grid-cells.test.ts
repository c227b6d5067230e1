import { afterEach, describe, expect, it, vi } from 'vitest';

import { toDecimalString } from '@/shared/api/wire';

import { day, rowOf } from '../test-kit';
import type { EntryMode, GridRowOut } from '../types';
import {
  dayFooter,
  dayRaw,
  dayShown,
  eraseCount,
  isWeekend,
  missingDayReason,
  monthTotalFooter,
  totalFooter,
  weekdayCaption,
  type DayShown,
} from './grid-cells';

afterEach(() => {
  vi.unstubAllEnvs();
});

describe('missingDayReason', () => {
  const cases: [title: string, from: string, to: string | null, date: string, reason: string | null][] = [
    [
      'the day before arrival',
      '2026-08-10',
      null,
      '2026-08-09',
      'Человек заступил 10.08: раньше его на объекте не было.',
    ],
    [
      'the first day of the month before arrival',
      '2026-08-10',
      null,
      '2026-08-01',
      'Человек заступил 10.08: раньше его на объекте не было.',
    ],
    ['the day of arrival', '2026-08-10', null, '2026-08-10', null],
    ['an open-ended assignment late in the month', '2026-08-10', null, '2026-08-31', null],
    ['an assignment from an earlier month', '2025-12-20', null, '2026-08-01', null],
    ['the day of leaving', '2026-01-01', '2026-08-20', '2026-08-20', null],
    [
      'the day after leaving',
      '2026-01-01',
      '2026-08-20',
      '2026-08-21',
      'Человек уехал 20.08: позже его на объекте не было.',
    ],
    [
      'leaving and arrival within one month',
      '2026-08-05',
      '2026-08-06',
      '2026-08-07',
      'Человек уехал 06.08: позже его на объекте не было.',
    ],
    [
      'an arrival on the last day of the year',
      '2026-12-31',
      null,
      '2026-12-30',
      'Человек заступил 31.12: раньше его на объекте не было.',
    ],
  ];

  it.each(cases)('%s', (_title, from, to, date, reason) => {
    expect(missingDayReason({ date_from: from, date_to: to }, date)).toBe(reason);
  });
});

describe('dayShown and dayRaw', () => {
  const cases: [title: string, cell: ReturnType<typeof day> | undefined, shown: DayShown, raw: string][] = [
    ['no cell', undefined, { kind: 'none', text: '' }, ''],
    ['recorded hours', day('2026-08-03', '7.5', { plan: '12' }), { kind: 'hours', text: '7,5' }, '7,5'],
    [
      'a recorded zero is shown, not hidden',
      day('2026-08-03', '0', { plan: '12' }),
      { kind: 'hours', text: '0' },
      '0',
    ],
    [
      'the plan until a fact is recorded',
      day('2026-08-03', null, { plan: '12.00' }),
      { kind: 'plan', text: '12' },
      '',
    ],
    ['neither fact nor plan', day('2026-08-03', null), { kind: 'none', text: '' }, ''],
    ['absence', day('2026-08-03', null, { mark: 'absent', plan: '12' }), { kind: 'mark', text: 'Н' }, ''],
    ['sick', day('2026-08-03', null, { mark: 'sick' }), { kind: 'mark', text: 'Б' }, ''],
    ['day off', day('2026-08-03', null, { mark: 'day_off' }), { kind: 'mark', text: 'О' }, ''],
  ];

  it.each(cases)('%s', (_title, cell, shown, raw) => {
    expect(dayShown(cell)).toEqual(shown);
    expect(dayRaw(cell)).toBe(raw);
  });
});

const D3 = '2026-08-03';

function withCells(id: string, ...cells: ReturnType<typeof day>[]): GridRowOut {
  return rowOf({ assignment_id: id, cells });
}

describe('footers', () => {
  it.each<[title: string, rows: GridRowOut[], shown: string]>([
    [
      'nobody recorded the day: a dash, not a zero',
      [withCells('a', day(D3, null, { plan: '12' })), withCells('b')],
      '—',
    ],
    ['recorded zeros are a zero', [withCells('a', day(D3, '0')), withCells('b', day(D3, '0'))], '0'],
    ['marks carry no hours', [withCells('a', day(D3, null, { mark: 'sick' }))], '—'],
    ['exact sum of fractions', [withCells('a', day(D3, '12.1')), withCells('b', day(D3, '24.2'))], '36,3'],
    ['one recorded among empty ones', [withCells('a', day(D3, '7.5')), withCells('b')], '7,5'],
    ['no rows at all', [], '—'],
  ])('a day: %s', (_title, rows, shown) => {
    expect(dayFooter(rows, D3)).toBe(shown);
  });

  it('gives each day of the same rows its own sum', () => {
    const D4 = '2026-08-04';
    const rows = [
      withCells('a', day(D3, '12'), day(D4, '8')),
      withCells('b', day(D3, '11.5'), day(D4, null, { mark: 'absent' })),
    ];
    expect([dayFooter(rows, D3), dayFooter(rows, D4), dayFooter(rows, '2026-08-05')]).toEqual([
      '23,5',
      '8',
      '—',
    ]);
  });

  const total = (hours: string | null) =>
    rowOf({ month_total_hours: hours === null ? null : toDecimalString(hours) });
  it.each<[title: string, rows: GridRowOut[], shown: string]>([
    ['no month totals yet', [total(null), total(null)], '—'],
    ['zero entered for everyone', [total('0'), total('0')], '0'],
    ['thousands grouped', [total('744'), total('744'), total('167.5')], '1\u00a0655,5'],
  ])('the month total: %s', (_title, rows, shown) => {
    expect(monthTotalFooter(rows)).toBe(shown);
  });

  it.each<[title: string, rows: GridRowOut[], shown: string]>([
    ['rows without any recorded day', [rowOf({ cells: [day(D3, null, { plan: '12' })] })], '—'],
    [
      'rows with recorded days',
      [
        rowOf({ cells: [day(D3, '12')], total_hours: toDecimalString('12') }),
        rowOf({ cells: [day(D3, '0')], total_hours: toDecimalString('0') }),
        rowOf({ cells: [], total_hours: toDecimalString('0') }),
      ],
      '12',
    ],
  ])('the total column: %s', (_title, rows, shown) => {
    expect(totalFooter(rows)).toBe(shown);
  });
});

describe('eraseCount', () => {
  const rows = [
    rowOf({
      cells: [
        day('2026-08-01', '12'),
        day('2026-08-02', '0'),
        day('2026-08-03', null, { plan: '12' }),
        day('2026-08-04', null, { mark: 'absent' }),
      ],
      month_total_hours: toDecimalString('100'),
    }),
    rowOf({ cells: [day('2026-08-01', '7.5')], month_total_hours: null }),
    rowOf({ cells: [], month_total_hours: toDecimalString('0') }),
  ];

  it.each<[target: EntryMode, count: number]>([
    // Day cells with recorded hours (a recorded zero is one; a plan or a mark alone is not).
    ['month_total', 3],
    // Rows with a month total (zero included).
    ['by_shift', 2],
  ])('switching to %s erases %i', (target, count) => {
    expect(eraseCount({ rows }, target)).toBe(count);
  });

  it('counts nothing on an empty month', () => {
    expect(eraseCount({ rows: [rowOf()] }, 'month_total')).toBe(0);
    expect(eraseCount({ rows: [rowOf()] }, 'by_shift')).toBe(0);
  });
});

describe('weekday captions', () => {
  // West of Greenwich a date read as midnight UTC falls on the day before; far east, the day after would.
  const zones = ['America/Los_Angeles', 'UTC', 'Europe/Moscow', 'Pacific/Kiritimati'];
  const week: [date: string, caption: string, weekend: boolean][] = [
    ['2026-08-01', 'сб', true],
    ['2026-08-02', 'вс', true],
    ['2026-08-03', 'пн', false],
    ['2026-08-04', 'вт', false],
    ['2026-08-05', 'ср', false],
    ['2026-08-06', 'чт', false],
    ['2026-08-07', 'пт', false],
    ['2026-03-29', 'вс', true],
    ['2026-12-31', 'чт', false],
    ['2028-02-29', 'вт', false],
  ];

  it.each(zones)('are the local calendar in %s', (zone) => {
    vi.stubEnv('TZ', zone);
    for (const [date, caption, weekend] of week) {
      expect(weekdayCaption(date), date).toBe(caption);
      expect(isWeekend(date), date).toBe(weekend);
    }
  });
});
