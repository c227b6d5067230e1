import { describe, expect, it } from 'vitest';

import { diffHours, formatHours, hoursWord, sameHours, sumHours } from './format';

describe('sumHours', () => {
  const cases: [items: string[], sum: string][] = [
    [['12.1', '24.2'], '36.3'],
    [['8', '12.5'], '20.5'],
    [['0.25', '0.5'], '0.75'],
    [['0.1', '0.2'], '0.3'],
    [['0.5', '0.50'], '1.00'],
    [['-0.75', '0.25'], '-0.50'],
    [['-3', '1'], '-2'],
    [['  8 ', '4'], '12'],
    [['99999999999999999999', '1'], '100000000000000000000'],
    [['7'], '7'],
    [[], '0'],
    // Past what adds as plain numbers: more than six places, a running total beyond the safe integers.
    [['0.1234567', '1'], '1.1234567'],
    [['1.5', '0.0000001'], '1.5000001'],
    [Array<string>(10).fill('999999999.5'), '9999999995.0'],
    [['-99999999999999999999', '0.5'], '-99999999999999999998.5'],
    [['4503599627370496', '1'], '4503599627370497'],
  ];

  it.each(cases)('%j → %s', (items, sum) => {
    expect(sumHours(items)).toBe(sum);
  });
});

describe('diffHours and sameHours', () => {
  const cases: [left: string, right: string, diff: string, same: boolean][] = [
    ['558', '560.5', '-2.5', false],
    ['560.5', '558', '2.5', false],
    ['558', '558.0', '0.0', true],
    ['0.3', '0.1', '0.2', false],
    ['0.05', '0.5', '-0.45', false],
    ['-1', '-1.00', '0.00', true],
  ];

  it.each(cases)('%s − %s → %s', (left, right, diff, same) => {
    expect(diffHours(left, right)).toBe(diff);
    expect(sameHours(left, right)).toBe(same);
  });
});

describe('formatHours', () => {
  const cases: [hours: string | null | undefined, text: string][] = [
    ['558.00', '558'],
    ['63.5', '63,5'],
    ['1800', '1\u00A0800'],
    ['-2.50', '−2,5'],
    ['0', '0'],
    ['0.50', '0,5'],
    ['0.00', '0'],
    ['-0.00', '0'],
    ['-0.25', '−0,25'],
    [' 12.5 ', '12,5'],
    [null, '—'],
    [undefined, '—'],
    ['', '—'],
  ];

  it.each(cases)('%j → «%s»', (hours, text) => {
    expect(formatHours(hours)).toBe(text);
  });
});

describe('hoursWord', () => {
  const cases: [hours: string, word: string][] = [
    ['1', 'час'],
    ['2', 'часа'],
    ['4', 'часа'],
    ['5', 'часов'],
    ['11', 'часов'],
    ['12', 'часов'],
    ['14', 'часов'],
    ['21', 'час'],
    ['22.00', 'часа'],
    ['111', 'часов'],
    ['0', 'часов'],
    ['63.5', 'часа'],
    ['1.25', 'часа'],
    ['-1', 'час'],
  ];

  it.each(cases)('%s → %s', (hours, word) => {
    expect(hoursWord(hours)).toBe(word);
  });
});

describe('hours that are not decimal strings', () => {
  const operations: [name: string, run: (text: string) => unknown][] = [
    ['sumHours', (text) => sumHours(['1', text])],
    ['diffHours', (text) => diffHours(text, '1')],
    ['sameHours', (text) => sameHours('1', text)],
    ['formatHours', (text) => formatHours(text)],
    ['hoursWord', (text) => hoursWord(text)],
  ];
  const texts = ['8,5', '8.', '.5', '1e2', 'восемь', '+8'];

  it.each(operations)('%s fails loudly, naming the text', (_name, run) => {
    for (const text of texts) {
      expect(() => run(text)).toThrow(`часы передаются десятичной строкой, получено «${text}»`);
    }
  });
});
