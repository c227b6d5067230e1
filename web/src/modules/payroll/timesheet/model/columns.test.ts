import { describe, expect, it } from 'vitest';

import type { CellState } from '@/shared/grid/types';
import { toDecimalString } from '@/shared/api/wire';

import { AUGUST, day, rowOf } from '../test-kit';
import { MONTH_TOTAL_COLUMN, timesheetColumns, type ColumnRights } from './columns';
import { NO_EDIT_RIGHT } from './rules';

const OPEN: ColumnRights = { editable: true, reason: null };
const SHUT: ColumnRights = { editable: false, reason: NO_EDIT_RIGHT };

function cellAt(rights: ColumnRights, row: ReturnType<typeof rowOf>, columnId: string): CellState {
  const column = timesheetColumns('by_shift', AUGUST, rights).find((each) => each.id === columnId);
  if (column === undefined) throw new Error(`no column ${columnId}`);
  return column.cell(row);
}

describe('the columns of each mode', () => {
  it('month total: name, post and the month total only', () => {
    expect(timesheetColumns('month_total', AUGUST, OPEN).map((column) => column.id)).toEqual([
      'employee',
      'post',
      MONTH_TOTAL_COLUMN,
    ]);
  });

  it('by shift: name, post, a column per day with its weekday, and the total', () => {
    const columns = timesheetColumns('by_shift', AUGUST, OPEN);
    expect(columns.map((column) => column.id)).toEqual(['employee', 'post', ...AUGUST, 'total']);
    const first = columns[2];
    expect([first?.title, first?.subtitle, first?.width, first?.headClassName]).toEqual([
      '1',
      'сб',
      44,
      'timesheet-weekend',
    ]);
    expect(columns[4]?.headClassName).toBeUndefined();
  });
});

describe('a day cell', () => {
  const arrived = rowOf({
    date_from: '2026-08-10',
    cells: [
      day('2026-08-10', null, { plan: '12' }),
      day('2026-08-11', '7.5', { plan: '12' }),
      day('2026-08-12', null, { mark: 'sick', plan: '12' }),
    ],
  });

  it.each<[title: string, rights: ColumnRights, date: string, expected: Partial<CellState>]>([
    [
      'before arrival: blocked, grey, naming the date',
      OPEN,
      '2026-08-09',
      {
        text: '',
        behaviour: 'blocked',
        reason: 'Человек заступил 10.08: раньше его на объекте не было.',
        className: 'timesheet-day--missing',
      },
    ],
    [
      'a plan is pale while editable',
      OPEN,
      '2026-08-10',
      { text: '12', raw: '', behaviour: 'input', className: 'timesheet-day--plan' },
    ],
    [
      'a plan is plain once not editable',
      SHUT,
      '2026-08-10',
      { text: '12', behaviour: 'blocked', reason: NO_EDIT_RIGHT },
    ],
    ['recorded hours edit as typed', OPEN, '2026-08-11', { text: '7,5', raw: '7,5', behaviour: 'input' }],
    [
      'a mark in the warning colour',
      OPEN,
      '2026-08-12',
      { text: 'Б', raw: '', behaviour: 'input', className: 'timesheet-day--mark' },
    ],
    [
      'a mark stays coloured when blocked',
      SHUT,
      '2026-08-12',
      { text: 'Б', behaviour: 'blocked', reason: NO_EDIT_RIGHT, className: 'timesheet-day--mark' },
    ],
    ['a day without a cell', OPEN, '2026-08-13', { text: '', raw: '', behaviour: 'input' }],
  ])('%s', (_title, rights, date, expected) => {
    expect(cellAt(rights, arrived, date)).toEqual(expected);
  });
});

describe('the month-total cell', () => {
  const column = (rights: ColumnRights) =>
    timesheetColumns('month_total', AUGUST, rights).find((each) => each.id === MONTH_TOTAL_COLUMN);

  it.each<[title: string, rights: ColumnRights, hours: string | null, expected: CellState]>([
    ['empty until entered', OPEN, null, { text: '', raw: '', behaviour: 'input' }],
    ['entered hours edit with a comma', OPEN, '167.5', { text: '167,5', raw: '167,5', behaviour: 'input' }],
    ['blocked with the reason', SHUT, '168', { text: '168', behaviour: 'blocked', reason: NO_EDIT_RIGHT }],
  ])('%s', (_title, rights, hours, expected) => {
    const row = rowOf({ month_total_hours: hours === null ? null : toDecimalString(hours) });
    expect(column(rights)?.cell(row)).toEqual(expected);
  });
});
