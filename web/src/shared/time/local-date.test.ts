import { describe, expect, it } from 'vitest';

import { localIsoDate } from './local-date';

describe('localIsoDate', () => {
  // Local constructor: the same wall-clock moment wherever the tests run.
  it.each([
    ['late in the evening, when UTC is already on another day', new Date(2026, 11, 31, 23, 30), '2026-12-31'],
    ['in the first minutes after local midnight', new Date(2026, 0, 1, 0, 5), '2026-01-01'],
    ['in the first minutes of a summer day', new Date(2026, 7, 15, 0, 5), '2026-08-15'],
    ['at the last minute of New Year’s Day', new Date(2026, 0, 1, 23, 59), '2026-01-01'],
    ['with a year of fewer than four digits', new Date(999, 4, 9, 12, 0), '0999-05-09'],
  ])('is the local calendar date %s', (_when, now, iso) => {
    expect(localIsoDate(now)).toBe(iso);
  });
});
