// What a time-keeper types or pastes into the timesheet, and what goes over the wire for it. Hours are read by a
// textual rule (digits, then optionally a comma or a point and one or two digits), never by a general number
// parser: such a parser takes "1e2" for a hundred and "0x1A" for twenty-six, and the server would then be sent
// a value nobody typed.

import type { CellIn, CellOut, MonthTotalIn, ShiftMark } from '../types';

export const NOT_HOURS =
  'Ожидались часы числом (12, 7,5) либо отметка буквой: Н невыход, Б больничный, О отгул.';
export const NEGATIVE_HOURS = 'Часы не бывают отрицательными.';
export const ABOVE_MONTH = 'В месяце не бывает больше 744 часов.';
export const ABOVE_DAY = 'В сутках не бывает больше 24 часов.';
export const MARK_IN_MONTH_TOTAL = 'В итог за месяц вводятся только часы: отметки ставятся по дням.';

/** Where a value is typed: a day of the month, or the month's total of one assignment. */
export type HoursPlace = 'day' | 'month';

// In hundredths of an hour, the finest the wire carries.
const DAY_CEILING = 24_00;
const MONTH_CEILING = 744_00;

const HOURS = /^(\d+)(?:[.,](\d{1,2}))?$/;
// A minus sign as typed or as copied from the screen (which shows "−").
const NEGATIVE = /^[-\u2212]\s*\d+(?:[.,]\d{1,2})?$/;

/** The letter of each mark that has one, as shown in a cell. */
export const MARK_LETTERS: Readonly<Record<Exclude<ShiftMark, 'worked'>, string>> = {
  absent: 'Н',
  sick: 'Б',
  day_off: 'О',
};

export const MARK_WORDS: Readonly<Record<ShiftMark, string>> = {
  worked: 'Отработано',
  absent: 'Невыход',
  sick: 'Больничный',
  day_off: 'Отгул',
};

/** The mark a typed letter sets, in either case ("н" is "Н"); null for anything else. */
export function markOfLetter(text: string): Exclude<ShiftMark, 'worked'> | null {
  const letter = text.trim().toUpperCase();
  for (const [mark, shown] of Object.entries(MARK_LETTERS) as [Exclude<ShiftMark, 'worked'>, string][]) {
    if (shown === letter) return mark;
  }
  return null;
}

/** Hundredths of an hour of a text that passed the rule, or null when it did not. */
function hundredths(text: string): number | null {
  const parts = HOURS.exec(text);
  if (parts === null) return null;
  const [, integer = '', fraction = ''] = parts;
  const whole = integer.replace(/^0+(?=\d)/, '');
  // Anything with more than four integer digits is far above every ceiling; no need to read it as a number.
  if (whole.length > 4) return Number.MAX_SAFE_INTEGER;
  return Number(whole) * 100 + Number(fraction.padEnd(2, '0'));
}

/** Why a typed or pasted value is refused, or null when it is fine. The same rule for typing and pasting. */
export function hoursRejection(value: string, place: HoursPlace): string | null {
  const text = value.trim();
  if (text === '') return null;
  if (markOfLetter(text) !== null) return place === 'month' ? MARK_IN_MONTH_TOTAL : null;
  const amount = hundredths(text);
  if (amount === null) return NEGATIVE.test(text) ? NEGATIVE_HOURS : NOT_HOURS;
  if (place === 'day') return amount > DAY_CEILING ? ABOVE_DAY : null;
  return amount > MONTH_CEILING ? ABOVE_MONTH : null;
}

/** Hours as they go over the wire: the trimmed text with a comma read as a point; empty is null. */
export function wireHours(value: string): string | null {
  const text = value.trim();
  return text === '' ? null : text.replace(',', '.');
}

/**
 * A typed value as a day cell. An empty value on a day that already carries a non-worked mark keeps that mark:
 * clearing a stray digit must never turn an absence into a worked, paid shift.
 */
export function cellIn(
  assignmentId: string,
  workDate: string,
  value: string,
  existing: CellOut | undefined,
): CellIn {
  const mark = markOfLetter(value);
  if (mark !== null) return { assignment_id: assignmentId, work_date: workDate, hours: null, mark };
  const hours = wireHours(value);
  const kept =
    hours === null && existing !== undefined && existing.mark !== 'worked' ? existing.mark : 'worked';
  return { assignment_id: assignmentId, work_date: workDate, hours, mark: kept };
}

export function monthTotalIn(assignmentId: string, value: string): MonthTotalIn {
  return { assignment_id: assignmentId, hours: wireHours(value) };
}
