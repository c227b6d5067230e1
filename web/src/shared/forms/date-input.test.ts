import { describe, expect, it } from 'vitest';

import { maskTypedDate, readTypedDate, shownDate } from './date-input';

describe('maskTypedDate', () => {
  it.each([
    ['', ''],
    ['0', '0'],
    ['05', '05'],
    ['050', '05.0'],
    ['0508', '05.08'],
    ['05082', '05.08.2'],
    ['05082026', '05.08.2026'],
    // Any separator people use is dropped; the points are always the field's own.
    ['05/08/2026', '05.08.2026'],
    ['05-08-2026', '05.08.2026'],
    ['05 08 2026', '05.08.2026'],
    ['05.', '05'],
    ['05/', '05'],
    // A ninth digit, or letters, never get in.
    ['050820261', '05.08.2026'],
    ['5 авг', '5'],
  ])('%j shows %j', (typed, shown) => {
    expect(maskTypedDate(typed)).toBe(shown);
  });
});

describe('readTypedDate', () => {
  it.each([
    // The fifth of August, never the eighth of May.
    ['05.08.2026', '2026-08-05', null],
    ['29.02.2024', '2024-02-29', null],
    ['29.02.2000', '2000-02-29', null],
    ['01.01.1900', '1900-01-01', null],
    ['31.12.2200', '2200-12-31', null],
    // Dates that pass every range test and still do not exist.
    ['31.02.2026', '', 'no_such_date'],
    ['29.02.2026', '', 'no_such_date'],
    ['29.02.1900', '', 'no_such_date'],
    ['31.04.2026', '', 'no_such_date'],
    ['00.08.2026', '', 'no_such_date'],
    ['05.13.2026', '', 'no_such_date'],
    ['05.00.2026', '', 'no_such_date'],
    ['31.12.1899', '', 'year_out_of_range'],
    ['01.01.2201', '', 'year_out_of_range'],
    // Unfinished: empty value, and nothing to complain about yet.
    ['', '', null],
    ['05.08', '', null],
    // A two-digit year is not a guess we make: 1926 or 2026?
    ['05.08.26', '', null],
  ] as const)('%j gives %j (%s)', (shown, value, problem) => {
    expect(readTypedDate(shown)).toEqual({ value, problem });
  });
});

describe('shownDate', () => {
  it.each([
    ['2026-08-15', '15.08.2026'],
    ['', ''],
    ['2026-08-15T10:00:00Z', ''],
    ['15.08.2026', ''],
  ])('%j shows %j', (value, shown) => {
    expect(shownDate(value)).toBe(shown);
  });
});
