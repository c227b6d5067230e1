import { describe, expect, it } from 'vitest';

import { balanceOf, personOf } from '@/shared/accountable/fixtures';
import type { PersonOut } from '@/shared/accountable/types';
import { toKopecks } from '@/shared/api/wire';

import { deskCaption, deskRows, personRowLines } from './desk';

const NBSP = '\u00A0';

describe('a person row', () => {
  it.each([
    [0, 'от кассы'],
    [null, 'от кассы'],
    [1, `от кассы · не отчитывается 1${NBSP}день`],
    [3, `от кассы · не отчитывается 3${NBSP}дня`],
    [5, `от кассы · не отчитывается 5${NBSP}дней`],
    [21, `от кассы · не отчитывается 21${NBSP}день`],
  ])('with %s days outstanding reads "%s"', (days, second) => {
    expect(personRowLines(personOf({ oldest_unreported_days: days })).second).toBe(second);
  });

  it('shows an unknown level as its code', () => {
    expect(personRowLines(personOf({ level: 'regional' })).second).toBe('regional');
  });

  it.each<[string, Partial<PersonOut>, string[], boolean]>([
    ['below its threshold: nothing', { balance: balanceOf({ unconfirmed_balance: 100_00 }) }, [], false],
    [
      'above its threshold: red',
      { over_soft_limit: true, balance: balanceOf({ unconfirmed_balance: 50_000_00 }) },
      ['выше порога'],
      true,
    ],
    [
      'no threshold and money on hand',
      { soft_limit: null, balance: balanceOf({ unconfirmed_balance: 100_00 }) },
      ['порог не задан'],
      false,
    ],
    ['no threshold and nothing on hand', { soft_limit: null, balance: balanceOf() }, [], false],
    [
      'a negative balance is not red by itself',
      { soft_limit: null, balance: balanceOf({ unconfirmed_balance: -2_500_00 }) },
      ['компания должна'],
      false,
    ],
  ])('%s', (_case, overrides, flags, red) => {
    const lines = personRowLines(personOf(overrides));
    expect(lines.flags.map((flag) => flag.text)).toEqual(flags);
    expect(lines.balanceRed).toBe(red);
  });

  it('prints the balance with a minus sign and no currency', () => {
    expect(
      personRowLines(personOf({ balance: balanceOf({ unconfirmed_balance: -1_074_900 }) })).balance,
    ).toBe(`\u221210${NBSP}749,00`);
  });

  it.each([
    [0, 500_00, null],
    [300_00, 0, null],
    [300_00, 500_00, `на рассмотрении 300,00 · не отчитано 500,00`],
  ])('under review %i and not reported %i give the breakdown %s', (underReview, notReported, breakdown) => {
    const balance = balanceOf({
      unconfirmed_balance: underReview + notReported,
      under_review: underReview,
      not_reported: notReported,
    });
    expect(personRowLines(personOf({ balance })).breakdown).toBe(breakdown);
  });

  it('says what is in transit only when something is', () => {
    expect(personRowLines(personOf()).transit).toBeNull();
    expect(personRowLines(personOf({ balance: balanceOf({ in_transit_out: 5_000_00 }) })).transit).toBe(
      `5${NBSP}000,00 в пути: передал, получатель ещё не подтвердил`,
    );
  });
});

describe('the desk caption and the threshold switch', () => {
  const rows = Array.from({ length: 20 }, (_, index) =>
    personOf({ id: `p${String(index)}`, over_soft_limit: index % 7 === 0 }),
  );
  const answer = { items: rows, total: 20, generated_at: '2026-08-14T11:32:00Z' };

  it('names the section while nothing has arrived, never a zero', () => {
    expect(deskCaption(undefined, false)).toBe('Подотчёт');
    expect(deskCaption(undefined, true)).toBe('Подотчёт');
  });

  it('counts the answer’s total, or the remaining rows under the switch', () => {
    expect(deskCaption(answer, false)).toBe(`20${NBSP}подотчётных лиц`);
    expect(deskCaption(answer, true)).toBe(`3${NBSP}подотчётных лица`);
    expect(deskCaption({ ...answer, items: rows.slice(0, 1), total: 1 }, false)).toBe(
      `1${NBSP}подотчётное лицо`,
    );
  });

  it('keeps the server’s order of the rows it leaves', () => {
    expect(deskRows(rows, true).map((row) => row.id)).toEqual(['p0', 'p7', 'p14']);
    expect(deskRows(rows, false)).toHaveLength(20);
  });

  it('a threshold of zero kopecks is a threshold', () => {
    const lines = personRowLines(
      personOf({
        soft_limit: toKopecks(0),
        balance: balanceOf({ unconfirmed_balance: 100 }),
        over_soft_limit: true,
      }),
    );
    expect(lines.flags.map((flag) => flag.text)).toEqual(['выше порога']);
  });
});
