import { describe, expect, it } from 'vitest';

import { formatPeriodKey, formatPeriodTitle, parsePeriod, shiftPeriod, type Period } from './period';

const now = new Date(2026, 7, 15, 12, 0);
const current: Period = { year: 2026, month: 8 };

describe('parsePeriod', () => {
  const cases: [text: string | null | undefined, period: Period][] = [
    ['2026-05', { year: 2026, month: 5 }],
    ['2000-01', { year: 2000, month: 1 }],
    ['2100-12', { year: 2100, month: 12 }],
    ['2026-13', current],
    ['2026-00', current],
    ['1999-05', current],
    ['2101-01', current],
    ['2026-5', current],
    ['2026-05-01', current],
    [' 2026-05', current],
    ['май', current],
    ['', current],
    [null, current],
    [undefined, current],
  ];

  it.each(cases)('%j → %j', (text, period) => {
    expect(parsePeriod(text, now)).toEqual(period);
  });
});

describe('formatPeriodKey and formatPeriodTitle', () => {
  const cases: [period: Period, key: string, title: string][] = [
    [{ year: 2026, month: 1 }, '2026-01', 'Январь 2026'],
    [{ year: 2026, month: 2 }, '2026-02', 'Февраль 2026'],
    [{ year: 2026, month: 3 }, '2026-03', 'Март 2026'],
    [{ year: 2026, month: 4 }, '2026-04', 'Апрель 2026'],
    [{ year: 2026, month: 5 }, '2026-05', 'Май 2026'],
    [{ year: 2026, month: 6 }, '2026-06', 'Июнь 2026'],
    [{ year: 2026, month: 7 }, '2026-07', 'Июль 2026'],
    [{ year: 2026, month: 8 }, '2026-08', 'Август 2026'],
    [{ year: 2026, month: 9 }, '2026-09', 'Сентябрь 2026'],
    [{ year: 2026, month: 10 }, '2026-10', 'Октябрь 2026'],
    [{ year: 2026, month: 11 }, '2026-11', 'Ноябрь 2026'],
    [{ year: 2026, month: 12 }, '2026-12', 'Декабрь 2026'],
  ];

  it.each(cases)('%j → %s, %s', (period, key, title) => {
    expect(formatPeriodKey(period)).toBe(key);
    expect(formatPeriodTitle(period)).toBe(title);
    // The key is what goes into an address; reading it back must give the same month.
    expect(parsePeriod(key, now)).toEqual(period);
  });
});

describe('shiftPeriod', () => {
  const cases: [from: Period, months: number, to: Period][] = [
    [{ year: 2026, month: 8 }, 1, { year: 2026, month: 9 }],
    [{ year: 2026, month: 8 }, -1, { year: 2026, month: 7 }],
    [{ year: 2026, month: 12 }, 1, { year: 2027, month: 1 }],
    [{ year: 2027, month: 1 }, -1, { year: 2026, month: 12 }],
    [{ year: 2026, month: 3 }, -15, { year: 2024, month: 12 }],
    [{ year: 2026, month: 11 }, 26, { year: 2029, month: 1 }],
    [{ year: 2026, month: 8 }, 0, { year: 2026, month: 8 }],
    [{ year: 2000, month: 1 }, -1, { year: 2000, month: 1 }],
    [{ year: 2100, month: 12 }, 1, { year: 2100, month: 12 }],
    [{ year: 2000, month: 2 }, -1, { year: 2000, month: 1 }],
    [{ year: 2100, month: 11 }, 1, { year: 2100, month: 12 }],
  ];

  it.each(cases)('%j by %i → %j', (from, months, to) => {
    expect(shiftPeriod(from, months)).toEqual(to);
  });

  it('stops at the edge of the years the server accepts', () => {
    expect(formatPeriodTitle(shiftPeriod({ year: 2000, month: 1 }, -1))).toBe('Январь 2000');
    expect(formatPeriodTitle(shiftPeriod({ year: 2026, month: 12 }, 1))).toBe('Январь 2027');
  });
});
