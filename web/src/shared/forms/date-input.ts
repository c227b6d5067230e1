import { formatDateOnly } from '@/shared/time/format';

// A calendar date typed as day, month and year. The value handed to forms is the server's "2026-08-15"; the
// person sees and types "15.08.2026". Nothing here goes through a date-time: a calendar date read as midnight
// UTC moves to the previous day west of Greenwich, and these dates are legal facts.

export const DATE_PLACEHOLDER = 'дд.мм.гггг';
export const NO_SUCH_DATE = 'Такой даты нет — проверьте день и месяц';
export const YEAR_OUT_OF_RANGE = 'Год — от 1900 до 2200: проверьте год';

const FIRST_YEAR = 1900;
const LAST_YEAR = 2200;
const ISO_DATE = /^\d{4}-\d{2}-\d{2}$/;

/** "2026-08-15" → "15.08.2026"; anything that is not such a date shows as an empty field. */
export function shownDate(value: string): string {
  return ISO_DATE.test(value) ? formatDateOnly(value) : '';
}

/**
 * What the field shows for whatever was typed or pasted: the digits only, at most eight, with the points put in
 * by the field itself. A point is missing on some number pads, and people separate with points, slashes,
 * hyphens or spaces; all of them are dropped, so "05/08/2026" and "05082026" both read "05.08.2026".
 */
export function maskTypedDate(typed: string): string {
  const digits = typed.replace(/\D/g, '').slice(0, 8);
  if (digits.length <= 2) return digits;
  if (digits.length <= 4) return `${digits.slice(0, 2)}.${digits.slice(2)}`;
  return `${digits.slice(0, 2)}.${digits.slice(2, 4)}.${digits.slice(4)}`;
}

function daysInMonth(year: number, month: number): number {
  if (month === 2) {
    const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
    return leap ? 29 : 28;
  }
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

export type TypedDateProblem = 'no_such_date' | 'year_out_of_range';

export interface TypedDate {
  /** "2026-08-15", or "" while the date is incomplete or impossible. */
  value: string;
  /** Set only for eight digits that make no date: fewer digits are simply not finished yet. */
  problem: TypedDateProblem | null;
}

/**
 * The shown text as a value. Two-digit years are not taken: "05.08.26" could be 1926 or 2026, and a date of
 * birth or hiring must not be guessed. The 31st of February passes every range test and still does not exist.
 */
export function readTypedDate(shown: string): TypedDate {
  const digits = shown.replace(/\D/g, '');
  if (digits.length !== 8) return { value: '', problem: null };
  const day = Number(digits.slice(0, 2));
  const month = Number(digits.slice(2, 4));
  const year = Number(digits.slice(4));
  if (year < FIRST_YEAR || year > LAST_YEAR) return { value: '', problem: 'year_out_of_range' };
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return { value: '', problem: 'no_such_date' };
  }
  return { value: `${digits.slice(4)}-${digits.slice(2, 4)}-${digits.slice(0, 2)}`, problem: null };
}

export function typedDateProblemText(problem: TypedDateProblem): string {
  return problem === 'no_such_date' ? NO_SUCH_DATE : YEAR_OUT_OF_RANGE;
}
