import { describe, expect, it } from 'vitest';

import { formatPercent, PERCENT_NOT_A_NUMBER, PERCENT_OUT_OF_RANGE, readPercent } from './percent';

describe('formatPercent', () => {
  it.each([
    ['70.00', '70 %'],
    ['12.50', '12,5 %'],
    ['12,50', '12,5 %'],
    ['25.25', '25,25 %'],
    ['0.00', '0 %'],
    ['100', '100 %'],
    ['', '—'],
    ['  ', '—'],
    [null, '—'],
    [undefined, '—'],
  ])('%s → %s', (value, shown) => {
    expect(formatPercent(value)).toBe(shown);
  });
});

describe('readPercent', () => {
  it.each([
    ['12,5', '12.5'],
    ['70', '70'],
    ['0', '0'],
    ['100', '100'],
    ['100.00', '100.00'],
    ['33.33', '33.33'],
    [' 25 ', '25'],
  ])('takes %j and sends %j', (typed, sent) => {
    expect(readPercent(typed)).toEqual({ ok: true, percent: sent });
  });

  it('takes an empty text as removing the deduction', () => {
    expect(readPercent('')).toEqual({ ok: true, percent: null });
  });

  it.each([
    ['0x10', PERCENT_NOT_A_NUMBER],
    ['1e2', PERCENT_NOT_A_NUMBER],
    ['.5', PERCENT_NOT_A_NUMBER],
    ['5.', PERCENT_NOT_A_NUMBER],
    ['12.345', PERCENT_NOT_A_NUMBER],
    ['25 %', PERCENT_NOT_A_NUMBER],
    ['-5', PERCENT_NOT_A_NUMBER],
    ['1000', PERCENT_NOT_A_NUMBER],
    ['101', PERCENT_OUT_OF_RANGE],
    ['100.01', PERCENT_OUT_OF_RANGE],
    ['999', PERCENT_OUT_OF_RANGE],
  ])('refuses %j', (typed, refusal) => {
    expect(readPercent(typed)).toEqual({ ok: false, refusal });
  });
});
