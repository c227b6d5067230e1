import { describe, expect, it } from 'vitest';

import { officialRowOf, trancheOf } from '@/shared/official/fixtures';
import type { OfficialRowOut } from '@/shared/official/types';

import {
  CARRIED_PERCENT_REASON,
  NO_WRIT_REASON,
  OVERPAID_REASON,
  officialColumns,
  REFUSED_NOTE_REASON,
  STATE_REASON,
  type OfficialColumnsInput,
} from './columns';

const nb = (text: string) => text.replaceAll('~', '\u00a0');

function columnsOf(overrides: Partial<OfficialColumnsInput> = {}) {
  return officialColumns({
    editable: true,
    reason: 'Период закрыт.',
    weeks: [1, 2],
    carriedOut: 0,
    filtered: false,
    nameControl: () => 'кнопка',
    stateControl: () => 'список',
    ...overrides,
  });
}

function cell(columnId: string, row: OfficialRowOut, overrides: Partial<OfficialColumnsInput> = {}) {
  const column = columnsOf(overrides).find((one) => one.id === columnId);
  if (column === undefined) throw new Error(`нет колонки ${columnId}`);
  return column.cell(row);
}

describe('the catalogue', () => {
  it('draws a column per week and the carried column only when something was carried', () => {
    expect(columnsOf().map((column) => column.id)).toEqual([
      'employee',
      'gross',
      'percent',
      'writ',
      'payable',
      'main',
      'week-1',
      'week-2',
      'paid',
      'planned',
      'balance',
      'state',
      'note',
    ]);
    expect(columnsOf({ carriedOut: 100, weeks: [] }).map((column) => column.id)).toContain('carried');
  });
});

describe('cells', () => {
  const editable = {};
  const closed = { editable: false };
  it.each([
    [
      'gross, editable: roubles without grouping',
      'gross',
      officialRowOf({ gross_official: 2_593_450 }),
      editable,
      { text: nb('25~934,50'), raw: '25934,50', behaviour: 'input' },
    ],
    [
      'gross, not editable: blocked with the reason',
      'gross',
      officialRowOf({ gross_official: 2_593_400 }),
      closed,
      { text: nb('25~934,00'), behaviour: 'blocked', reason: 'Период закрыт.' },
    ],
    [
      'percent of an own row',
      'percent',
      officialRowOf({ writ_percent: '12.50' }),
      editable,
      { text: '12,5 %', raw: '12.50', behaviour: 'input' },
    ],
    [
      'no percent: an empty editor',
      'percent',
      officialRowOf({ writ_percent: null }),
      editable,
      { text: '—', raw: '', behaviour: 'input' },
    ],
    [
      'percent of a carried-in row: blocked even for an editor',
      'percent',
      officialRowOf({ is_carried_in: true, writ_percent: null }),
      editable,
      { text: '—', behaviour: 'blocked', reason: CARRIED_PERCENT_REASON },
    ],
    [
      'writ without a percent: a grey computed zero',
      'writ',
      officialRowOf({ writ_percent: null, writ_amount: 0 }),
      editable,
      { text: '0,00', behaviour: 'computed', reason: NO_WRIT_REASON, className: 'official-cell--zero' },
    ],
    [
      'writ with a percent: how it is computed',
      'writ',
      officialRowOf({ gross_official: 5_525_226, writ_percent: '25.00', writ_amount: 1_381_307 }),
      editable,
      {
        text: nb('13~813,07'),
        behaviour: 'computed',
        reason: nb('Считается движком: 55~252,26 × 25 %, округление вверх с половины копейки.'),
      },
    ],
    [
      'a negative balance: the typographic minus in the warning colour',
      'balance',
      officialRowOf({ balance: -1_512_711 }),
      editable,
      {
        text: nb('\u221215~127,11'),
        behaviour: 'computed',
        reason: OVERPAID_REASON,
        className: 'official-cell--medium official-cell--warning',
      },
    ],
    [
      'a balance with entered tranches names them',
      'balance',
      officialRowOf({ balance: 300_000, planned: 100_000 }),
      editable,
      {
        text: nb('3~000,00'),
        behaviour: 'computed',
        reason: nb(
          'К выдаче минус выплаченное минус перенесённое. Из них 1~000,00 уже заведено траншем, но не выплачено.',
        ),
        className: 'official-cell--medium',
      },
    ],
    [
      'state, editable: the drop-down',
      'state',
      officialRowOf({ state_title: 'можно платить' }),
      editable,
      { text: 'можно платить', render: 'список', behaviour: 'linked', reason: STATE_REASON },
    ],
    [
      'state, not editable: the word, blocked',
      'state',
      officialRowOf({ state_title: 'можно платить' }),
      closed,
      { text: 'можно платить', behaviour: 'blocked', reason: 'Период закрыт.' },
    ],
    [
      'note of a refused carry-over: blocked in the warning colour',
      'note',
      officialRowOf({ carry_refused_basis: 'уволился, рассчитан наличными' }),
      editable,
      {
        text: 'Перенос отменён: уволился, рассчитан наличными',
        behaviour: 'blocked',
        reason: REFUSED_NOTE_REASON,
        className: 'official-cell--warning',
      },
    ],
    [
      'a note with no text',
      'note',
      officialRowOf({ note: null }),
      editable,
      { text: '', raw: '', behaviour: 'input' },
    ],
  ])('%s', (_name, columnId, row, overrides, expected) => {
    expect(cell(columnId, row, overrides)).toEqual(expected);
  });

  it('draws a week cell from that week’s tranches and links it to the row panel', () => {
    const row = officialRowOf({
      id: 'r-5',
      tranches: [trancheOf({ kind: 'weekly', week_no: 2, amount: 300_000, is_paid: false, paid_at: null })],
    });
    expect(cell('week-2', row)).toMatchObject({
      text: nb('3~000,00'),
      behaviour: 'linked',
      className: 'official-cell--muted',
      source: { panel: 'official-row', id: 'r-5', focus: 'week-2' },
    });
    expect(cell('week-1', row)).toMatchObject({ text: '', behaviour: 'linked' });
  });

  it('names the period a carried-in row came from', () => {
    const row = officialRowOf({ is_carried_in: true, carried_from_title: '15.07.2026 — 14.08.2026' });
    expect(cell('employee', row).reason).toMatch(
      /^Строка перенесена из периода 15\.07\.2026 — 14\.08\.2026\. Транши/,
    );
    expect(cell('employee', officialRowOf({ is_carried_in: true })).reason).toMatch(
      /из периода прошлого периода\./,
    );
  });
});

describe('footers', () => {
  const rows = [
    officialRowOf({ gross_official: 100, balance: -250, tranches: [trancheOf({ amount: 40 })] }),
    officialRowOf({ gross_official: 205, balance: 100, tranches: [] }),
  ];
  function footer(columnId: string, overrides: Partial<OfficialColumnsInput> = {}) {
    return columnsOf(overrides)
      .find((column) => column.id === columnId)
      ?.footer?.(rows);
  }

  it.each([
    ['employee', {}, 'Итого по периоду'],
    ['employee', { filtered: true }, 'Итого по показанным строкам'],
    ['gross', {}, '3,05'],
    ['main', {}, '0,40'],
    ['week-1', {}, '0,00'],
    ['balance', {}, '\u22121,50'],
  ])('%s %j', (columnId, overrides, text) => {
    expect(footer(columnId, overrides)?.text).toBe(text);
  });

  it('puts an overpaid sum of the shown rows in the warning colour', () => {
    expect(footer('balance')?.className).toBe('official-cell--warning');
  });
});
