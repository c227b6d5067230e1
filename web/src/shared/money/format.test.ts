import { describe, expect, it } from 'vitest';

import {
  formatDecimalExact,
  formatKopecks,
  formatRateRubles,
  formatRateWholeRubles,
  formatRubles,
} from './format';

// Expected texts are written with ordinary spaces for readability; every one of them stands for U+00A0.
const nb = (text: string) => text.replaceAll(' ', '\u00A0');

describe('formatKopecks and formatRubles', () => {
  const cases: [kopecks: number | null | undefined, amount: string, rubles: string][] = [
    [123456789, nb('1 234 567,89'), nb('1 234 567,89 ₽')],
    [-1074900, '−' + nb('10 749,00'), '−' + nb('10 749,00 ₽')],
    [5, '0,05', nb('0,05 ₽')],
    [-1, '−0,01', nb('−0,01 ₽')],
    [100, '1,00', nb('1,00 ₽')],
    [99999, nb('999,99'), nb('999,99 ₽')],
    [100000, nb('1 000,00'), nb('1 000,00 ₽')],
    [0, '0,00', nb('0,00 ₽')],
    [-0, '0,00', nb('0,00 ₽')],
    [Number.MAX_SAFE_INTEGER, nb('90 071 992 547 409,91'), nb('90 071 992 547 409,91 ₽')],
    [-Number.MAX_SAFE_INTEGER, '−' + nb('90 071 992 547 409,91'), '−' + nb('90 071 992 547 409,91 ₽')],
    [null, '—', '—'],
    [undefined, '—', '—'],
  ];

  it.each(cases)('%s kopecks → «%s», «%s»', (kopecks, amount, rubles) => {
    expect(formatKopecks(kopecks)).toBe(amount);
    expect(formatRubles(kopecks)).toBe(rubles);
  });

  const broken: [value: number, shown: string][] = [
    [1.5, '1.5'],
    [Number.MAX_SAFE_INTEGER + 1, '9007199254740992'],
    [-Number.MAX_SAFE_INTEGER - 1, '-9007199254740992'],
    [Number.NaN, 'NaN'],
    [Number.POSITIVE_INFINITY, 'Infinity'],
  ];

  it.each(broken)('refuses %s loudly instead of printing a rounded sum', (value, shown) => {
    const message = `копейки передаются целым числом, получено ${shown}`;
    expect(() => formatKopecks(value)).toThrow(message);
    expect(() => formatRubles(value)).toThrow(message);
  });
});

describe('formatRateWholeRubles and formatRateRubles', () => {
  const cases: [rate: string | null | undefined, whole: string][] = [
    ['152.329749', '152'],
    ['152.5', '153'],
    ['152.4999', '152'],
    ['152.4999999999999999', '152'],
    ['1499.6', nb('1 500')],
    ['999999.5', nb('1 000 000')],
    ['-152.5', '−153'],
    ['-0.4', '0'],
    ['-0.49', '0'],
    ['-0.5', '−1'],
    ['0.5', '1'],
    ['152.', '152'],
    ['152', '152'],
    ['0', '0'],
    ['-0', '0'],
    ['0152.7', '153'],
    // Far beyond what a float holds exactly: the carry still lands on the last digit.
    ['99999999999999999999.5', nb('100 000 000 000 000 000 000')],
    [null, '—'],
    [undefined, '—'],
    ['', '—'],
  ];

  it.each(cases)('%j → «%s»', (rate, whole) => {
    expect(formatRateWholeRubles(rate)).toBe(whole);
    expect(formatRateRubles(rate)).toBe(whole === '—' ? '—' : whole + '\u00A0₽');
  });

  it.each(['abc', '1e3', '+5', ' 152', '152,5', '.5', '-', '1.2.3', 'NaN'])(
    'refuses %j as not a decimal string',
    (rate) => {
      const message = `ставка передаётся десятичной строкой, получено «${rate}»`;
      expect(() => formatRateWholeRubles(rate)).toThrow(message);
      expect(() => formatRateRubles(rate)).toThrow(message);
    },
  );
});

describe('formatDecimalExact', () => {
  const cases: [value: string | null | undefined, text: string][] = [
    ['152.329749', '152,329749'],
    ['214.500000', '214,5'],
    ['558.000000', '558'],
    ['1234.5', nb('1 234,5')],
    ['-1234.5', '−' + nb('1 234,5')],
    ['0.000001', '0,000001'],
    ['0.100', '0,1'],
    ['7.', '7'],
    ['1000000', nb('1 000 000')],
    [null, '—'],
    [undefined, '—'],
    ['', '—'],
  ];

  it.each(cases)('%j → «%s»', (value, text) => {
    expect(formatDecimalExact(value)).toBe(text);
  });

  it.each(['1,5', '1e-3', 'ноль', '--1'])('refuses %j as not a decimal string', (value) => {
    expect(() => formatDecimalExact(value)).toThrow(
      `дробная величина передаётся строкой, получено «${value}»`,
    );
  });
});
