import { describe, expect, it } from 'vitest';

import type { CellOut, ShiftMark } from '../types';
import {
  ABOVE_DAY,
  ABOVE_MONTH,
  cellIn,
  hoursRejection,
  MARK_IN_MONTH_TOTAL,
  markOfLetter,
  monthTotalIn,
  NEGATIVE_HOURS,
  NOT_HOURS,
  type HoursPlace,
} from './hours-input';

describe('hoursRejection', () => {
  const cases: [value: string, place: HoursPlace, rejection: string | null][] = [
    // Empty clears the cell; every mark letter in either case is accepted on a day.
    ['', 'day', null],
    ['   ', 'month', null],
    ['Н', 'day', null],
    ['б', 'day', null],
    ['о', 'day', null],
    // Hours with a comma or a point, up to two places.
    ['12', 'day', null],
    ['7,5', 'day', null],
    ['12.5', 'day', null],
    ['0', 'day', null],
    ['0,25', 'day', null],
    ['24', 'day', null],
    ['24,00', 'day', null],
    ['744', 'month', null],
    ['744,00', 'month', null],
    ['0744', 'month', null],
    // The month's ceiling, and the day's (the month's would let "100" through on a single day).
    ['745', 'month', ABOVE_MONTH],
    ['744,01', 'month', ABOVE_MONTH],
    ['100000000000000000000', 'month', ABOVE_MONTH],
    ['24,01', 'day', ABOVE_DAY],
    ['25', 'day', ABOVE_DAY],
    ['745', 'day', ABOVE_DAY],
    // Negative, typed with a hyphen or copied from the screen with the typographic minus.
    ['-1', 'day', NEGATIVE_HOURS],
    ['−7,5', 'month', NEGATIVE_HOURS],
    // What a general number parser would take and the textual rule refuses.
    ['1e2', 'month', NOT_HOURS],
    ['0x1A', 'month', NOT_HOURS],
    ['.5', 'day', NOT_HOURS],
    ['5.', 'day', NOT_HOURS],
    ['7,555', 'day', NOT_HOURS],
    ['+5', 'day', NOT_HOURS],
    ['Infinity', 'month', NOT_HOURS],
    ['1 800', 'month', NOT_HOURS],
    ['7,5,5', 'day', NOT_HOURS],
    ['НБ', 'day', NOT_HOURS],
    ['-1e2', 'day', NOT_HOURS],
    // A mark has no place in the month total: the month-total operation carries hours only.
    ['Н', 'month', MARK_IN_MONTH_TOTAL],
    ['о', 'month', MARK_IN_MONTH_TOTAL],
  ];

  it.each(cases)('«%s» in a %s cell → %s', (value, place, rejection) => {
    expect(hoursRejection(value, place)).toBe(rejection);
  });
});

describe('markOfLetter', () => {
  const cases: [text: string, mark: ShiftMark | null][] = [
    ['Н', 'absent'],
    ['н', 'absent'],
    ['Б', 'sick'],
    ['б', 'sick'],
    ['О', 'day_off'],
    [' о ', 'day_off'],
    // Latin look-alikes are not marks.
    ['O', null],
    ['H', null],
    ['12', null],
    ['', null],
  ];

  it.each(cases)('«%s» → %s', (text, mark) => {
    expect(markOfLetter(text)).toBe(mark);
  });
});

function existing(mark: ShiftMark, hours: string | null = null): CellOut {
  return {
    work_date: '2026-08-03',
    planned_hours: '12' as CellOut['planned_hours'],
    hours: hours as CellOut['hours'],
    mark,
    is_month_total: false,
  };
}

describe('cellIn', () => {
  const cases: [
    title: string,
    value: string,
    before: CellOut | undefined,
    hours: string | null,
    mark: ShiftMark,
  ][] = [
    ['a comma is sent as a point', '7,5', undefined, '7.5', 'worked'],
    ['hours over a mark make the day worked', '12', existing('sick'), '12', 'worked'],
    ['a letter sets the mark with no hours', 'Н', existing('worked', '12'), null, 'absent'],
    ['a lower-case letter too', 'б', undefined, null, 'sick'],
    ['clearing a sick day keeps it sick', '', existing('sick'), null, 'sick'],
    ['clearing an absence keeps it', '', existing('absent'), null, 'absent'],
    ['clearing a day off keeps it', '', existing('day_off'), null, 'day_off'],
    ['clearing worked hours leaves nothing recorded', '', existing('worked', '12'), null, 'worked'],
    ['clearing a day without a cell', '', undefined, null, 'worked'],
    ['zero is a recorded fact, not a clearing', '0', existing('absent'), '0', 'worked'],
  ];

  it.each(cases)('%s', (_title, value, before, hours, mark) => {
    expect(cellIn('as-1', '2026-08-03', value, before)).toEqual({
      assignment_id: 'as-1',
      work_date: '2026-08-03',
      hours,
      mark,
    });
  });
});

describe('monthTotalIn', () => {
  it.each([
    ['168', '168'],
    ['167,5', '167.5'],
    ['', null],
  ])('«%s» → %s', (value, hours) => {
    expect(monthTotalIn('as-1', value)).toEqual({ assignment_id: 'as-1', hours });
  });
});
