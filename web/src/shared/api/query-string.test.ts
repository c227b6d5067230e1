import { describe, expect, it } from 'vitest';

import { queryString, type QueryValue } from './query-string';

describe('queryString', () => {
  const cases: [name: string, parameters: Record<string, QueryValue>, expected: string][] = [
    [
      'absent and null left out, lists repeat the key, Cyrillic encoded',
      { active: undefined, status: ['a', null, 'b'], q: 'а б' },
      '?status=a&status=b&q=%D0%B0%20%D0%B1',
    ],
    ['nothing to send gives nothing', { active: undefined, q: null, status: [null] }, ''],
    ['no parameters at all', {}, ''],
    [
      'booleans and numbers as text',
      { archived: false, page: 2, rate: 0.25 },
      '?archived=false&page=2&rate=0.25',
    ],
    ['order as given', { z: 1, a: 2 }, '?z=1&a=2'],
    ['characters that would split the address', { q: 'a&b=c?#d/e+f' }, '?q=a%26b%3Dc%3F%23d%2Fe%2Bf'],
    ['empty text is still a value', { q: '' }, '?q='],
  ];

  it.each(cases)('%s', (_name, parameters, expected) => {
    expect(queryString(parameters)).toBe(expected);
  });

  it('refuses a number that is not one instead of sending "NaN"', () => {
    expect(() => queryString({ page: Number.NaN })).toThrow('параметр запроса «page» — не число: NaN');
  });
});
