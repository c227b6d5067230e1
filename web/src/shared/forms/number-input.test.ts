import { describe, expect, it } from 'vitest';

import { moneyErrorText } from '@/shared/money/parse';

import { decimalErrorText, parseDecimalInput, parseMoneyInput } from './number-input';

const NBSP = '\u00A0';
const NARROW_NBSP = '\u202F';

describe('parseMoneyInput', () => {
  it.each([
    ['1 234,56', false, { ok: true, kopecks: 123456 }],
    [`1${NBSP}234,56`, false, { ok: true, kopecks: 123456 }],
    [`1${NARROW_NBSP}234,56`, false, { ok: true, kopecks: 123456 }],
    ['1234.5', false, { ok: true, kopecks: 123450 }],
    ['12.', false, { ok: true, kopecks: 1200 }],
    ['0', false, { ok: true, kopecks: 0 }],
    ['10,505', false, { ok: false, reason: 'too_many_fraction_digits' }],
    ['1,234.56', false, { ok: false, reason: 'not_a_number' }],
    ['', false, { ok: false, reason: 'empty' }],
    // A sign is refused unless the field holds a signed amount by nature.
    ['-5', false, { ok: false, reason: 'not_a_number' }],
    ['-1 500', true, { ok: true, kopecks: -150000 }],
    // The typographic minus our own figures show, copied back into a field.
    ['\u22121 500,5', true, { ok: true, kopecks: -150050 }],
    ['1 500', true, { ok: true, kopecks: 150000 }],
    ['-0', true, { ok: true, kopecks: 0 }],
    ['-', true, { ok: false, reason: 'not_a_number' }],
    ['--5', true, { ok: false, reason: 'not_a_number' }],
    ['-10,505', true, { ok: false, reason: 'too_many_fraction_digits' }],
    ['', true, { ok: false, reason: 'empty' }],
    ['90071992547409,92', false, { ok: false, reason: 'too_large' }],
  ] as const)('%j (negative allowed: %s)', (typed, allowNegative, expected) => {
    const parsed = parseMoneyInput(typed, allowNegative);
    expect(parsed).toEqual(expected);
    // -0 would print as "−0,00" somewhere down the line.
    if (parsed.ok) expect(Object.is(parsed.kopecks, -0)).toBe(false);
  });

  it('refuses too many decimals with the sentence about kopecks', () => {
    const parsed = parseMoneyInput('10,505');
    expect(parsed.ok).toBe(false);
    if (!parsed.ok) {
      expect(moneyErrorText(parsed.reason, 'сумму выдачи')).toBe(
        'После запятой у рублей ровно две цифры — это копейки.',
      );
    }
  });
});

describe('parseDecimalInput', () => {
  it.each([
    ['152,329749', 6, false, { ok: true, value: '152.329749' }],
    ['1 234,5', 2, false, { ok: true, value: '1234.5' }],
    ['007', 2, false, { ok: true, value: '7' }],
    ['12,', 2, false, { ok: true, value: '12' }],
    ['0,50', 2, false, { ok: true, value: '0.50' }],
    ['8', 0, false, { ok: true, value: '8' }],
    ['8,5', 0, false, { ok: false, reason: 'too_many_fraction_digits' }],
    ['63,555', 2, false, { ok: false, reason: 'too_many_fraction_digits' }],
    ['1e3', 2, false, { ok: false, reason: 'not_a_number' }],
    [',5', 2, false, { ok: false, reason: 'not_a_number' }],
    ['', 2, false, { ok: false, reason: 'empty' }],
    ['-2,5', 2, false, { ok: false, reason: 'not_a_number' }],
    ['-2,5', 2, true, { ok: true, value: '-2.5' }],
    ['\u22120,00', 2, true, { ok: true, value: '0.00' }],
    ['-', 2, true, { ok: false, reason: 'not_a_number' }],
  ] as const)(
    '%j with %i fraction digits (negative allowed: %s)',
    (typed, digits, allowNegative, expected) => {
      expect(parseDecimalInput(typed, digits, allowNegative)).toEqual(expected);
    },
  );

  it.each([
    ['empty', 2, 'Укажите число часов.'],
    ['not_a_number', 2, 'Число часов пишется цифрами: 12 или 12,5.'],
    ['not_a_number', 0, 'Число часов пишется цифрами: 12.'],
    ['too_many_fraction_digits', 2, 'После запятой не больше 2 цифр.'],
    ['too_many_fraction_digits', 1, 'После запятой не больше 1 цифры.'],
    ['too_many_fraction_digits', 0, 'Здесь только целое число, без запятой.'],
  ] as const)('%s with %i digits reads %j', (reason, digits, text) => {
    expect(decimalErrorText(reason, 'число часов', digits)).toBe(text);
  });
});
