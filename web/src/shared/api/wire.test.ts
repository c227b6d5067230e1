import { describe, expect, it } from 'vitest';

import { checkedMoney, toDecimalString, toKopecks } from './wire';

describe('toKopecks', () => {
  const valid: number[] = [0, 150000, -4200, 2 ** 53 - 1, -(2 ** 53 - 1)];
  it.each(valid)('accepts %d', (value) => {
    expect(toKopecks(value)).toBe(value);
  });

  const invalid: [value: unknown, shown: string][] = [
    [10.5, '10.5'],
    [2 ** 53, '9007199254740992'],
    [-(2 ** 53), '-9007199254740992'],
    [Number.NaN, 'NaN'],
    [Number.POSITIVE_INFINITY, 'Infinity'],
    ['150000', '150000'],
    [null, 'null'],
    [{ rub: 1500 }, '{"rub":1500}'],
  ];
  it.each(invalid)('refuses %j', (value, shown) => {
    expect(() => toKopecks(value)).toThrow(new Error(`копейки передаются целым числом, получено ${shown}`));
  });
});

describe('toDecimalString', () => {
  const valid = ['152.329749', '0', '-0.50', '558', '12.25'];
  it.each(valid)('accepts %s', (value) => {
    expect(toDecimalString(value)).toBe(value);
  });

  const invalid: [value: unknown, shown: string][] = [
    ['1e3', '1e3'],
    ['+1.5', '+1.5'],
    ['1,5', '1,5'],
    ['.5', '.5'],
    ['5.', '5.'],
    [' 5', ' 5'],
    ['', ''],
    ['-', '-'],
    ['١٢', '١٢'],
    [1.5, '1.5'],
  ];
  it.each(invalid)('refuses %j', (value, shown) => {
    expect(() => toDecimalString(value)).toThrow(
      new Error(`дробная величина передаётся десятичной строкой, получено «${shown}»`),
    );
  });
});

describe('checkedMoney', () => {
  interface Row {
    title: string;
    amount: number;
    limit?: number | null;
  }

  it.each<[string, Row, Row]>([
    [
      'checks the named keys and keeps the rest',
      { title: 'А', amount: 150_00 },
      { title: 'А', amount: 150_00 },
    ],
    ['leaves an absent key absent', { title: 'Б', amount: 1 }, { title: 'Б', amount: 1 }],
    ['leaves a null as null', { title: 'В', amount: 0, limit: null }, { title: 'В', amount: 0, limit: null }],
  ])('%s', (_case, given, expected) => {
    const out = checkedMoney(given, ['amount', 'limit']);
    expect(out).toEqual(expected);
    expect(out).not.toBe(given);
    expect('limit' in out).toBe('limit' in given);
  });

  it('fails the read on a fraction of a kopeck in a named key only', () => {
    expect(() => checkedMoney({ amount: 1.5, rate: 1.5 }, ['amount'])).toThrow(
      new Error('копейки передаются целым числом, получено 1.5'),
    );
    expect(checkedMoney({ amount: 2, rate: 1.5 }, ['amount'])).toEqual({ amount: 2, rate: 1.5 });
  });
});
