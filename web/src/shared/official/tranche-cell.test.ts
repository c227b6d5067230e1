import { describe, expect, it } from 'vitest';

import { officialRowOf, trancheOf } from './fixtures';
import { NO_TRANCHE, trancheCell, UNPAID_TRANCHE, type TrancheSlot } from './tranche-cell';
import type { TrancheOut } from './types';

const MAIN: TrancheSlot = { kind: 'main' };
const WEEK_3: TrancheSlot = { kind: 'weekly', week: 3 };

const paidMain = trancheOf({ id: 'm', kind: 'main', amount: 2_000_000 });
const week3 = (overrides: Parameters<typeof trancheOf>[0]) =>
  trancheOf({ kind: 'weekly', week_no: 3, label: 'Неделя 3', ...overrides });

function cellOf(tranches: TrancheOut[], slot: TrancheSlot) {
  return trancheCell(officialRowOf({ tranches }), slot);
}

describe('trancheCell', () => {
  it.each<
    [string, TrancheOut[], TrancheSlot, { total: number | null; text: string; tone: string; reason: string }]
  >([
    ['no tranche is empty, not zero', [], MAIN, { total: null, text: '', tone: 'plain', reason: NO_TRANCHE }],
    [
      'another week does not count',
      [week3({ id: 'w', week_no: 2 })],
      WEEK_3,
      { total: null, text: '', tone: 'plain', reason: NO_TRANCHE },
    ],
    [
      'a paid tranche',
      [paidMain, week3({ id: 'w', amount: 300_000 })],
      MAIN,
      {
        total: 2_000_000,
        text: '20\u00a0000,00',
        tone: 'plain',
        reason:
          'Выплачено 20\u00a0000,00. Правки денежной записи не существует: неверную сумму снимают сторно в панели строки.',
      },
    ],
    [
      'an entered tranche without a date is muted',
      [
        week3({ id: 'a', amount: 300_000 }),
        week3({ id: 'b', amount: 200_000, is_paid: false, paid_at: null }),
      ],
      WEEK_3,
      { total: 500_000, text: '5\u00a0000,00', tone: 'muted', reason: UNPAID_TRANCHE },
    ],
    [
      'a reversed paid tranche nets to zero and is struck',
      [
        week3({ id: 'a', amount: 300_000, is_reversed: true }),
        week3({ id: 'b', amount: -300_000, reversal_of_id: 'a', label: 'Сторно · Неделя 3' }),
      ],
      WEEK_3,
      {
        total: 0,
        text: '0,00',
        tone: 'struck',
        reason:
          'Заведено 3\u00a0000,00, из них сторнировано 3\u00a0000,00. Разбор — в панели строки, переключателем «с учётом сторно».',
      },
    ],
    [
      'a partly reversed week is a warning, reversal counted with its minus',
      [
        week3({ id: 'a', amount: 300_000, is_reversed: true }),
        week3({ id: 'b', amount: -300_000, reversal_of_id: 'a', is_paid: false, paid_at: null }),
        week3({ id: 'c', amount: 250_000 }),
      ],
      WEEK_3,
      {
        total: 250_000,
        text: '2\u00a0500,00',
        tone: 'warning',
        reason:
          'Заведено 5\u00a0500,00, из них сторнировано 3\u00a0000,00. Разбор — в панели строки, переключателем «с учётом сторно».',
      },
    ],
  ])('%s', (_name, tranches, slot, expected) => {
    expect(cellOf(tranches, slot)).toEqual(expected);
  });
});
