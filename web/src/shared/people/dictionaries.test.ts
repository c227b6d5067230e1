import { describe, expect, it } from 'vitest';

import { docTypeTitle, guardCategoryTitle, rateModeTitle, statusColor, statusTitle } from './dictionaries';

describe('look-ups', () => {
  it.each([
    [statusTitle, 'between_shifts', 'Межвахтовый отдых'],
    [statusTitle, 'archived', 'archived'],
    [statusTitle, 'toString', 'toString'],
    [docTypeTitle, 'guard_license', 'Удостоверение охранника'],
    [docTypeTitle, 'visa', 'visa'],
    [rateModeTitle, 'by_target', 'От целевой суммы'],
    [rateModeTitle, 'hourly', 'hourly'],
  ])('%o(%s) is %s', (lookup, code, title) => {
    expect(lookup(code)).toBe(title);
  });

  it('an unknown status has the neutral colour', () => {
    expect(statusColor('sick')).toBe('yellow');
    expect(statusColor('archived')).toBe('gray');
  });

  it('a category reads as a grade', () => {
    expect(guardCategoryTitle(5)).toBe('5 разряд');
  });
});
