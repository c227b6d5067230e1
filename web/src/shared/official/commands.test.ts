import { describe, expect, it } from 'vitest';

import { checkedGrid, checkedRow } from './api';
import type { WireRequest } from '@/shared/commands/wire-command';

import * as commands from './commands';
import { officialGridOf, officialRowOf, trancheOf } from './fixtures';
import { officialKeys } from './keys';

interface AnyCommand {
  describe: (input: never, key: string) => WireRequest;
  invalidates: unknown;
  writes?: unknown;
  successPhrase: unknown;
}

const ALL = Object.entries(commands as Record<string, unknown>).filter(
  (entry): entry is [string, AnyCommand] =>
    typeof entry[1] === 'object' && entry[1] !== null && 'describe' in entry[1],
);

describe('commands', () => {
  it('every one marks the whole "official" tree stale and none writes its answer into the cache', () => {
    expect(ALL.length).toBe(16);
    for (const [, command] of ALL) {
      expect(command.invalidates).toEqual([['official']]);
      expect(command.writes).toBeUndefined();
    }
  });

  it.each([
    ['createPeriod', null],
    ['upsertRows', null],
    ['importRows', null],
    ['applyWrits', null],
    ['setRowWrit', null],
    ['setRowState', null],
    ['setStates', null],
    ['matchNames', 'Фамилии сопоставлены'],
    ['addTranche', 'Транш добавлен'],
    ['payTranche', 'Транш отмечен выплаченным'],
    ['reverseTranche', 'Выплата транша отменена'],
    ['refuseCarry', 'Отказ от переноса записан'],
    ['closePeriod', 'Официальный период закрыт'],
    ['reopenPeriod', 'Официальный период открыт заново'],
    ['createWritOrder', 'Постановление пристава заведено'],
  ])('%s says %j', (name, phrase) => {
    const command = ALL.find(([key]) => key === name)?.[1];
    expect(command?.successPhrase).toBe(phrase);
  });

  it.each([
    [1, 'Транш отмечен выплаченным'],
    [4, 'Траншей отмечено: 4'],
  ])('paying %d tranches at once', (paid, phrase) => {
    expect(commands.tranchesPaidPhrase(paid)).toBe(phrase);
  });

  it.each([
    [
      'upsertRows',
      { periodId: 'op/8', rows: [] },
      'PUT',
      '/api/v1/official/periods/op%2F8/rows',
      { rows: [] },
    ],
    [
      'setRowWrit',
      { rowId: 'r-1', percent: '12.5', version: 7 },
      'PUT',
      '/api/v1/official/rows/r-1/writ',
      { percent: '12.5', version: 7 },
    ],
    [
      'setStates',
      { periodId: 'op-8', rowIds: ['a', 'b'], state: 'paid' },
      'POST',
      '/api/v1/official/periods/op-8/states',
      { row_ids: ['a', 'b'], state: 'paid' },
    ],
    [
      'closePeriod',
      { periodId: 'op-8', version: 3 },
      'POST',
      '/api/v1/official/periods/op-8/close',
      { version: 3 },
    ],
    [
      'reopenPeriod',
      { periodId: 'op-8', version: 3, basis: 'ошибка' },
      'POST',
      '/api/v1/official/periods/op-8/reopen',
      { version: 3, basis: 'ошибка' },
    ],
    [
      'payTranches',
      { periodId: 'op-8', trancheIds: ['t'], paidAt: '2026-08-20T09:00:00Z' },
      'POST',
      '/api/v1/official/periods/op-8/tranches/pay',
      { tranche_ids: ['t'], paid_at: '2026-08-20T09:00:00Z' },
    ],
  ])('%s goes to its path', (name, input, method, path, body) => {
    const command = ALL.find(([key]) => key === name)?.[1];
    expect(command?.describe(input as never, 'key-1')).toEqual({ method, path, body });
  });

  it('gives the operation key to adding a tranche only', () => {
    const request = commands.addTranche.describe(
      { rowId: 'r-1', tranche: { kind: 'main', amount: 100, week_no: null, paid_at: null } },
      'key-1',
    );
    expect(request.idempotencyKey).toBe('key-1');
    expect(
      commands.payTranche.describe({ trancheId: 't', paidAt: null }, 'key-1').idempotencyKey,
    ).toBeUndefined();
  });
});

describe('keys', () => {
  it.each([
    [officialKeys.periods(null), ['official', 'periods', 'все']],
    [officialKeys.periods(2026), ['official', 'periods', 2026]],
    [officialKeys.grid('op-8', '', ''), ['official', 'grid', 'op-8', '', '']],
    [officialKeys.grid('op-8', 'paid', 'иван'), ['official', 'grid', 'op-8', 'paid', 'иван']],
    [officialKeys.closePreview('op-8'), ['official', 'close-preview', 'op-8']],
    [officialKeys.reopenPreview('op-8'), ['official', 'reopen-preview', 'op-8']],
    [officialKeys.writOrders(null, false), ['official', 'writ-orders', 'все', false]],
    [officialKeys.writOrders('e-1', true), ['official', 'writ-orders', 'e-1', true]],
    [officialKeys.employee('e-1'), ['official', 'employee', 'e-1']],
  ])('%j', (key, expected) => {
    expect(key).toEqual(expected);
  });
});

describe('answers checked on arrival', () => {
  it('refuses kopecks that are not whole', () => {
    expect(() => checkedRow({ ...officialRowOf(), gross_official: 100.5 as never })).toThrow(/копейки/);
    const grid = officialGridOf();
    expect(() => checkedGrid({ ...grid, review: { ...grid.review, unpaid_total: 1.5 as never } })).toThrow(
      /копейки/,
    );
  });

  it.each([70, '1e2', '70,00'])('refuses a percent sent as %j', (percent) => {
    expect(() => checkedRow({ ...officialRowOf(), writ_percent: percent as never })).toThrow(
      /десятичной строкой/,
    );
  });

  it('checks the amounts of tranches', () => {
    expect(() => checkedRow({ ...officialRowOf(), tranches: [trancheOf({ amount: 0.1 })] })).toThrow(
      /копейки/,
    );
  });
});
