import { describe, expect, it } from 'vitest';

import { compareRussian } from './collate';

describe('compareRussian', () => {
  it.each([
    [
      '"ё" beside "е", not after "я"',
      ['Ёлкино', 'Ярославль', 'Елабуга', 'Жуковский'],
      ['Елабуга', 'Ёлкино', 'Жуковский', 'Ярославль'],
    ],
    [
      'capitals among small letters, by the letters',
      ['бор', 'Анапа', 'Белгород', 'азов'],
      ['азов', 'Анапа', 'Белгород', 'бор'],
    ],
    ['Cyrillic before Latin', ['Moscow region', 'Пермь'], ['Пермь', 'Moscow region']],
  ])('sorts %s', (_rule, given, sorted) => {
    expect([...given].sort(compareRussian)).toEqual(sorted);
  });
});
