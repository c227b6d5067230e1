import { describe, expect, it } from 'vitest';

import {
  closePeriod,
  fillByPlan,
  generateSchedule,
  pasteMonthTotals,
  reopenPeriod,
  setCell,
  setCells,
  setEntryMode,
  setMonthTotals,
} from './commands';
import { gridOf } from './test-kit';
import type { CellIn } from './types';

const AT = { siteId: 'site/1', year: 2026, month: 8 };
const GRID = gridOf();
const CELL: CellIn = { assignment_id: 'as-1', work_date: '2026-08-03', hours: '7.5', mark: 'worked' };
const BASE = '/api/v1/timesheets/site%2F1';

describe('timesheet commands on the wire', () => {
  it.each<[name: string, request: unknown, expected: unknown]>([
    [
      'setCell',
      setCell.describe({ at: AT, cell: CELL }, 'k'),
      { path: `${BASE}/cell?year=2026&month=8`, method: 'PUT', body: CELL },
    ],
    [
      'setCells carries the whole paste in one body',
      setCells.describe({ at: AT, cells: [CELL, CELL] }, 'k'),
      { path: `${BASE}/cells?year=2026&month=8`, method: 'PUT', body: { cells: [CELL, CELL] } },
    ],
    [
      'setMonthTotals sends a bare list',
      setMonthTotals.describe({ at: AT, totals: [{ assignment_id: 'as-1', hours: null }] }, 'k'),
      {
        path: `${BASE}/month-totals?year=2026&month=8`,
        method: 'PUT',
        body: [{ assignment_id: 'as-1', hours: null }],
      },
    ],
    [
      'setEntryMode carries the mode and the version the erase count was shown for',
      setEntryMode.describe({ at: AT, mode: 'month_total', version: 7 }, 'k'),
      { path: `${BASE}/entry-mode?year=2026&month=8&mode=month_total&version=7`, method: 'PUT' },
    ],
    [
      'generateSchedule',
      generateSchedule.describe(AT, 'k'),
      { path: `${BASE}/generate?year=2026&month=8`, method: 'POST' },
    ],
    [
      'fillByPlan',
      fillByPlan.describe(AT, 'k'),
      { path: `${BASE}/fill-by-plan?year=2026&month=8`, method: 'POST' },
    ],
    [
      'closePeriod',
      closePeriod.describe({ at: AT, version: 7 }, 'k'),
      { path: `${BASE}/close?year=2026&month=8`, method: 'POST', body: { version: 7 } },
    ],
    [
      'reopenPeriod',
      reopenPeriod.describe({ at: AT, version: 8, basis: 'ошибка в часах' }, 'k'),
      {
        path: `${BASE}/reopen?year=2026&month=8`,
        method: 'POST',
        body: { version: 8, basis: 'ошибка в часах' },
      },
    ],
  ])('%s', (_name, request, expected) => {
    expect(request).toEqual(expected);
  });
});

describe('the cache after a command', () => {
  const gridAnswers = [
    ['setCell', setCell, { at: AT, cell: CELL }],
    ['setCells', setCells, { at: AT, cells: [CELL] }],
    ['setMonthTotals', setMonthTotals, { at: AT, totals: [] }],
    ['pasteMonthTotals', pasteMonthTotals, { at: AT, totals: [] }],
    ['setEntryMode', setEntryMode, { at: AT, mode: 'by_shift', version: 1 }],
    ['closePeriod', closePeriod, { at: AT, version: 1 }],
    ['reopenPeriod', reopenPeriod, { at: AT, version: 1, basis: 'абв' }],
  ] as const;

  it.each(gridAnswers)(
    '%s puts the grid into its entry and marks the site lists stale',
    (_name, command, input) => {
      const write = (command.writes as (input: unknown, answer: unknown) => unknown)(input, GRID);
      expect(write).toEqual({ key: ['timesheet', 'grid', 'site/1', 2026, 8], data: GRID });
      expect(command.invalidates).toEqual([['timesheet', 'periods']]);
    },
  );

  it.each([
    ['generateSchedule', generateSchedule],
    ['fillByPlan', fillByPlan],
  ] as const)('%s reads the whole timesheet tree again', (_name, command) => {
    expect(command.writes).toBeUndefined();
    expect(command.invalidates).toEqual([['timesheet']]);
  });
});

describe('success phrases', () => {
  const phrase = (rule: unknown, input: unknown, answer: unknown) =>
    (rule as (input: unknown, answer: unknown) => string)(input, answer);

  it('typed cells, month totals and the mode switch are silent', () => {
    expect(setCell.successPhrase).toBeNull();
    expect(setMonthTotals.successPhrase).toBeNull();
    expect(setEntryMode.successPhrase).toBeNull();
  });

  it.each([
    [1, '1\u00a0итог записан'],
    [3, '3\u00a0итога записано'],
    [13, '13\u00a0итогов записано'],
  ])('%i pasted totals', (count, text) => {
    const totals = Array.from({ length: count }, () => ({ assignment_id: 'a', hours: '1' }));
    expect(phrase(pasteMonthTotals.successPhrase, { at: AT, totals }, GRID)).toBe(text);
  });

  it.each([
    [21, '21\u00a0смена отмечена'],
    [2, '2\u00a0смены отмечены'],
    [403, '403\u00a0смены отмечены'],
    [111, '111\u00a0смен отмечено'],
  ])('%i pasted cells', (count, text) => {
    expect(
      phrase(setCells.successPhrase, { at: AT, cells: Array.from({ length: count }, () => CELL) }, GRID),
    ).toBe(text);
  });

  it('counts the schedule and the filling', () => {
    expect(phrase(generateSchedule.successPhrase, AT, { created: 5 })).toBe('5\u00a0смен в графике');
    expect(phrase(fillByPlan.successPhrase, AT, { filled: 1 })).toBe('1\u00a0смена отмечена');
  });

  it('closing and reopening say what follows', () => {
    expect(closePeriod.meta).toEqual({
      подтверждение: { что: 'Табель закрыт', подробность: 'Правка ячеек больше не принимается' },
    });
    expect(reopenPeriod.meta).toEqual({
      подтверждение: { что: 'Табель открыт заново', подробность: 'Основание записано в журнал' },
    });
  });
});
