import { describe, expect, it } from 'vitest';

import type { DashboardOut, KpiOut } from '@/shared/accountable/types';
import { toKopecks } from '@/shared/api/wire';

import { kpiBody, missingLines, summaryPeriodLine, summaryTiles } from './summary';

const NBSP = '\u00A0';

const value = (amount: number | null, count: number | null): KpiOut => ({
  state: 'value',
  amount: amount === null ? null : toKopecks(amount),
  count,
  reason: null,
  expected_from: null,
});
const unknown = (reason: string, expected: string): KpiOut => ({
  state: 'unknown',
  amount: null,
  count: null,
  reason,
  expected_from: expected,
});

function dashboard(overrides: Partial<DashboardOut> = {}): DashboardOut {
  return {
    unconfirmed_total: value(12_345_600, null),
    people_with_balance: value(null, 21),
    debts_total: value(500_000, null),
    debts_to_withhold: unknown('Удержания считаются по ведомостям', 'ни одна ведомость не посчитана'),
    understaffed_sites: value(null, 4),
    understaffed_hours: unknown('Недобор считается по табелям', ''),
    payable_total: unknown('Считается по ведомостям периода', 'ведомости ещё не посчитаны'),
    period_from: '2026-08-01',
    period_to: '2026-08-31',
    period_title: 'Август 2026',
    generated_at: '2026-08-14T11:32:00Z',
    ...overrides,
  };
}

describe('the period summary', () => {
  it('states the month in words and its dates', () => {
    expect(summaryPeriodLine(dashboard())).toBe('Август 2026 · 01.08.2026 — 31.08.2026');
  });

  it('with both optional indicators unknown: four tiles and two lines of what is missing', () => {
    const tiles = summaryTiles(dashboard());
    expect(tiles.map((tile) => tile.title)).toEqual([
      'Неподтверждённый подотчёт',
      'Долги сотрудников',
      'Объекты с недобором',
      'К выплате за период',
    ]);
    // Empty parts are dropped rather than leaving a hanging colon.
    expect(missingLines(dashboard())).toEqual([
      'Удержания считаются по ведомостям: ни одна ведомость не посчитана',
      'Недобор считается по табелям',
    ]);
  });

  it('with both known: six tiles and nothing missing', () => {
    const known = dashboard({ debts_to_withhold: value(100_00, null), understaffed_hours: value(null, -12) });
    expect(summaryTiles(known).map((tile) => tile.key)).toEqual([
      'unconfirmed_total',
      'debts_total',
      'understaffed_sites',
      'payable_total',
      'debts_to_withhold',
      'understaffed_hours',
    ]);
    expect(missingLines(known)).toEqual([]);
  });

  it.each([
    [21, `у 21${NBSP}человека`],
    [2, `у 2${NBSP}человек`],
    [1, `у 1${NBSP}человека`],
    [0, null],
  ])('counts the people with money: %i → %s', (count, footnote) => {
    const tile = summaryTiles(dashboard({ people_with_balance: value(null, count) }))[0];
    expect(tile?.footnote).toBe(footnote);
  });

  it('an unknown tile links nowhere; a known one does', () => {
    const tiles = summaryTiles(dashboard());
    expect(tiles.find((tile) => tile.key === 'payable_total')?.link).toBeNull();
    expect(tiles.find((tile) => tile.key === 'unconfirmed_total')?.link).toBe('/money/accountable');
  });
});

describe('an indicator’s body', () => {
  it.each<[string, KpiOut, ReturnType<typeof kpiBody>]>([
    ['money', value(12_345_600, null), { kind: 'value', figure: `123${NBSP}456,00${NBSP}₽` }],
    ['a count', value(null, 4), { kind: 'value', figure: '4' }],
    ['a missing count', value(null, null), { kind: 'value', figure: '0' }],
    [
      'a zero of money',
      { state: 'zero', amount: toKopecks(0), count: null, reason: 'долгов нет', expected_from: null },
      { kind: 'zero', figure: `0,00${NBSP}₽`, reason: 'долгов нет' },
    ],
    [
      'a zero count',
      { state: 'zero', amount: null, count: 0, reason: 'все посты закрыты', expected_from: null },
      { kind: 'zero', figure: '0', reason: 'все посты закрыты' },
    ],
    [
      'an unknown one',
      unknown('По ведомостям', 'ведомости не посчитаны'),
      { kind: 'unknown', reason: 'По ведомостям', expectedFrom: 'ведомости не посчитаны' },
    ],
  ])('%s', (_case, kpi, body) => {
    expect(kpiBody(kpi)).toEqual(body);
  });
});
