import { describe, expect, it } from 'vitest';

import { proposedLabel, proposedPeriod } from './proposed-period';

const starting = (...dates: string[]) => dates.map((date_from) => ({ date_from }));

describe('proposedPeriod', () => {
  it.each([
    [
      'the month after the most recent',
      starting('2026-08-15', '2026-07-15'),
      '2026-03-01',
      { year: 2026, month: 9 },
    ],
    [
      'the most recent even out of order',
      starting('2026-06-15', '2026-11-15'),
      '2026-03-01',
      { year: 2026, month: 12 },
    ],
    [
      'after December, January of the next year',
      starting('2026-12-15'),
      '2026-03-01',
      { year: 2027, month: 1 },
    ],
    ['no periods, on the 15th: this month', [], '2026-08-15T10:00:00', { year: 2026, month: 8 }],
    ['no periods, on the 14th: the previous month', [], '2026-08-14T10:00:00', { year: 2026, month: 7 }],
    ['no periods, early January: December before', [], '2027-01-03T10:00:00', { year: 2026, month: 12 }],
  ])('%s', (_name, periods, today, expected) => {
    expect(proposedPeriod(periods, new Date(today))).toEqual(expected);
  });
});

describe('proposedLabel', () => {
  it.each([
    [{ year: 2027, month: 1 }, '15.01.2027 — 14.02.2027'],
    [{ year: 2026, month: 12 }, '15.12.2026 — 14.01.2027'],
    [{ year: 2026, month: 7 }, '15.07.2026 — 14.08.2026'],
  ])('%j → %s', (period, label) => {
    expect(proposedLabel(period)).toBe(label);
  });
});
