import { describe, expect, it } from 'vitest';

import { moneyErrorText, parseRublesToKopecks, type MoneyParseResult } from './parse';

describe('parseRublesToKopecks', () => {
  const ok = (kopecks: number): MoneyParseResult => ({ ok: true, kopecks });
  const fail = (reason: Extract<MoneyParseResult, { ok: false }>['reason']): MoneyParseResult => ({
    ok: false,
    reason,
  });

  const cases: [typed: string, result: MoneyParseResult][] = [
    ['85 000', ok(8_500_000)],
    ['85000,50', ok(8_500_050)],
    ['1 234.5', ok(123_450)],
    ['12.', ok(1_200)],
    ["85'000", ok(8_500_000)],
    ['1\u00A0234,56', ok(123_456)],
    ['1\u202F234,56', ok(123_456)],
    ['  1\t234,56 \n', ok(123_456)],
    ['0', ok(0)],
    ['0,00', ok(0)],
    ['0,5', ok(50)],
    ['007', ok(700)],
    // 0,1 and 0,2 are where floats go wrong; digits do not.
    ['0,1', ok(10)],
    ['1,13', ok(113)],
    ['90071992547409,91', ok(Number.MAX_SAFE_INTEGER)],
    ['90071992547409,92', fail('too_large')],
    ['100000000000000000000', fail('too_large')],
    ['', fail('empty')],
    ['   ', fail('empty')],
    ["'", fail('empty')],
    ['-5', fail('not_a_number')],
    ['+5', fail('not_a_number')],
    ['1,234,5', fail('not_a_number')],
    ['1,234.56', fail('not_a_number')],
    [',5', fail('not_a_number')],
    ['.5', fail('not_a_number')],
    ['85 тыс', fail('not_a_number')],
    ['1e5', fail('not_a_number')],
    ['10,505', fail('too_many_fraction_digits')],
    ['0.001', fail('too_many_fraction_digits')],
  ];

  it.each(cases)('%j → %j', (typed, result) => {
    expect(parseRublesToKopecks(typed)).toEqual(result);
  });
});

describe('moneyErrorText', () => {
  const cases: [reason: Parameters<typeof moneyErrorText>[0], subject: string, text: string][] = [
    ['empty', 'сумму оклада', 'Укажите сумму оклада — без неё тариф не посчитать.'],
    ['not_a_number', 'сумма транша', 'Сумма транша пишется цифрами: 85 000 или 85000,50.'],
    ['too_many_fraction_digits', 'сумма транша', 'После запятой у рублей ровно две цифры — это копейки.'],
    ['too_large', 'сумма транша', 'Сумма слишком велика — проверьте, не лишний ли ноль.'],
  ];

  it.each(cases)('%s with «%s» → «%s»', (reason, subject, text) => {
    expect(moneyErrorText(reason, subject)).toBe(text);
  });
});
