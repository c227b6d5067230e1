import { describe, expect, it } from 'vitest';

import {
  closePreviewOf,
  officialGridOf,
  officialPeriodOf,
  officialRowOf,
  reopenPreviewOf,
  reviewOf,
  totalsOf,
} from './fixtures';
import {
  bulkStateLine,
  closedBadge,
  closedOutcome,
  closeFigures,
  compareWrits,
  loadedLine,
  reopenBasis,
  REOPEN_BASIS_SHORT,
  reopenPaidLine,
  reopenReport,
  reopenReturns,
  reviewStrip,
  rowsCaption,
  selectedCaption,
  totalsFigures,
  writsLine,
} from './texts';

/** "~" stands for the no-break space that joins a count to its noun and groups digits. */
const nb = (text: string) => text.replaceAll('~', '\u00a0');

describe('result lines', () => {
  it.each([
    [{ loaded: 3, skipped: [] }, 'Легло строк: 3.'],
    [
      {
        loaded: 1,
        skipped: [
          { label: 'Иванов П.', reason: 'Строку успели изменить: обновите период и загрузите её заново.' },
          { label: 'Петров О.', reason: 'нет такого человека' },
        ],
      },
      'Легло строк: 1. Не легло 2: Иванов П. — Строку успели изменить: обновите период и загрузите её заново.; Петров О. — нет такого человека',
    ],
  ])('loaded %#', (answer, line) => {
    expect(loadedLine(answer)).toBe(line);
  });

  it.each([
    [1, { changed: 1, skipped: [] }, 'Состояние «выплачено» присвоено 1~строке.'],
    [3, { changed: 3, skipped: [] }, 'Состояние «выплачено» присвоено 3~строкам.'],
    [
      3,
      { changed: 2, skipped: [{ label: 'Сидоров', reason: 'период закрыт' }] },
      'Состояние «выплачено» присвоено 2~строкам. Не тронуто 1: Сидоров — период закрыт.',
    ],
  ])('bulk state %#', (_n, answer, line) => {
    expect(bulkStateLine('выплачено', answer)).toBe(nb(line));
  });

  it.each([
    [2, 'Выделено 2~строки · присвоить состояние'],
    [5, 'Выделено 5~строк · присвоить состояние'],
    [21, 'Выделено 21~строка · присвоить состояние'],
  ])('selection of %d', (n, caption) => {
    expect(selectedCaption(n)).toBe(nb(caption));
  });
});

describe('applying writ orders', () => {
  const before = [
    officialRowOf({ id: 'a', writ_percent: null }),
    officialRowOf({ id: 'b', writ_percent: '25.00' }),
    officialRowOf({ id: 'c', writ_percent: '50.00' }),
  ];
  it.each([
    [
      'nothing changed',
      before,
      { changed: 0, overpaid: 0 },
      'Ничего не изменилось: действующих исполнительных документов нет либо проценты уже стояли.',
    ],
    [
      'two percents set, one overpaid',
      [
        officialRowOf({ id: 'a', writ_percent: '70.00', balance: -10_000 }),
        officialRowOf({ id: 'b', writ_percent: '25.00' }),
        officialRowOf({ id: 'c', writ_percent: null }),
      ],
      { changed: 2, overpaid: 1 },
      'Процент проставлен: строк изменилось 2. Строк с переплатой 1 — на них удержание не встаёт, разберите их вручную.',
    ],
  ])('%s', (_name, after, comparison, line) => {
    expect(compareWrits(before, after)).toEqual(comparison);
    expect(writsLine(comparison)).toBe(line);
  });
});

describe('rowsCaption', () => {
  it.each([
    [
      'a filter',
      { rows_shown: 4, rows_total: 12 },
      {},
      'Показано 4 из 12; итоги — по всему периоду, а не по отбору',
    ],
    ['no filter', { rows_shown: 12, rows_total: 12 }, { rows_count: 12 }, '12~строк в периоде'],
    [
      'rows carried in',
      { rows_shown: 2, rows_total: 2 },
      { rows_count: 2, carried_in_rows: 1 },
      '2~строки в периоде, из них 1 пришло переносом',
    ],
  ])('%s', (_name, counts, totals, caption) => {
    const grid = officialGridOf({ ...counts, period: officialPeriodOf({ totals: totalsOf(totals) }) });
    expect(rowsCaption(grid)).toBe(nb(caption));
  });
});

describe('totalsFigures', () => {
  it('says there is nothing to pay attention to on a settled period', () => {
    const figures = totalsFigures(
      totalsOf({ payable: 0, writ_amount: 0, unsettled_rows: 0, unsettled_total: 0, balance: 0 }),
    );
    expect(figures.map((figure) => [figure.label, figure.note, figure.tone])).toEqual([
      ['Всего к выдаче', 'удержаний по исполнительным документам нет', 'главный'],
      ['Выплачено', 'траншами с проставленной датой', 'обычный'],
      ['Заведено, не выдано', 'незакрытых траншей нет', 'приглушённый'],
      ['Непогашено', 'все строки погашены полностью', 'приглушённый'],
      ['Переплата', 'переплат нет', 'приглушённый'],
    ]);
  });

  it('keeps unsettled and overpaid apart, never netted', () => {
    const figures = totalsFigures(
      totalsOf({
        writ_amount: 1_381_307,
        planned: 500_000,
        unpaid_tranches: 2,
        unsettled_rows: 28,
        unsettled_total: 54_397_006,
        overpaid_rows: 13,
        overpaid_total: 1_512_711,
        balance: 52_884_295,
      }),
    );
    expect(figures.map((figure) => [figure.value, figure.note, figure.tone])).toEqual([
      [nb('100~000,00'), nb('после удержания 13~813,07'), 'главный'],
      ['0,00', 'траншами с проставленной датой', 'обычный'],
      [nb('5~000,00'), nb('2~транша; остаток эта сумма не уменьшает'), 'обычный'],
      [nb('543~970,06'), nb('28~строк — эти деньги перенесутся при закрытии'), 'тревожный'],
      [nb('15~127,11'), nb('13~строк — выдали больше начисленного, переносом это не является'), 'тревожный'],
    ]);
  });

  it('names the refusals inside the unsettled note', () => {
    const [, , , unsettled] = totalsFigures(totalsOf({ unsettled_rows: 3, refused_rows: 1 }));
    expect(unsettled?.note).toBe(nb('3~строки, по 1 отказались переносить — эти деньги останутся здесь'));
  });
});

describe('reviewStrip', () => {
  it.each([
    [
      'nothing to check',
      reviewOf({ nothing_to_check: true }),
      {
        tone: 'success',
        lines: [
          'Закрывать можно: ни непроведённых траншей, ни переплат, ни отказов от переноса, ни строк без реквизитов.',
        ],
        review: false,
      },
    ],
    [
      'unpaid tranches block closing',
      reviewOf({ nothing_to_check: false, unpaid_tranches: 3, unpaid_total: 900_000, overpaid_rows: 1 }),
      { tone: 'warning', lines: [nb('Закрытию мешает: 3~транша не проведено на 9~000,00.')], review: true },
    ],
    [
      'overpayments and refusals do not turn it into a warning',
      reviewOf({
        nothing_to_check: false,
        overpaid_rows: 2,
        refused_rows: 1,
        summary: 'две переплаты и один отказ',
      }),
      {
        tone: 'success',
        lines: ['Закрывать можно.', 'Стоит посмотреть: две переплаты и один отказ.'],
        review: true,
      },
    ],
  ])('%s', (_name, review, strip) => {
    expect(reviewStrip(review)).toEqual(strip);
  });
});

describe('closing texts', () => {
  it('states the carry-over in figures', () => {
    expect(closeFigures(closePreviewOf({ carry_rows: 1, carry_people: 1, carry_total: 150_000 }))).toEqual({
      rows: 'Строк в периоде 12, погашено полностью 9.',
      carry: nb('Перенесётся 1~500,00 по 1~строке на 1~человека в период 15.09.2026 — 14.10.2026.'),
      refused: null,
      overpaid: null,
    });
  });

  it('names refusals and overpayments when there are any', () => {
    const figures = closeFigures(
      closePreviewOf({
        carry_rows: 5,
        carry_people: 5,
        refused_rows: 2,
        refused_total: 20_000,
        overpaid_rows: 1,
        overpaid_total: 5_000,
      }),
    );
    expect(figures.carry).toBe(
      nb('Перенесётся 45~000,00 по 5~строкам на 5~человек в период 15.09.2026 — 14.10.2026.'),
    );
    expect(figures.refused).toBe('Отказов от переноса 2 на 200,00 — эти деньги в новый период не уйдут.');
    expect(figures.overpaid).toBe('Переплат 1 на 50,00 — они не переносятся, их разбирают вручную.');
  });

  it('states the outcome of closing', () => {
    expect(
      closedOutcome({
        period: officialPeriodOf(),
        carried_rows: 2,
        carried_total: 300_000,
        carried_people: 2,
        next_period_id: 'op-9',
        next_period_title: '15.09.2026 — 14.10.2026',
      } as Parameters<typeof closedOutcome>[0]),
    ).toBe(
      nb('Период закрыт. Перенесено 3~000,00 по 2~строкам на 2~человек в период 15.09.2026 — 14.10.2026.'),
    );
  });

  it.each([
    [{ closed_by_name: null, closed_at: null }, 'Закрыт'],
    [{ closed_by_name: 'Смирнова Анна', closed_at: null }, 'Закрыт · Смирнова Анна'],
    [
      { closed_by_name: 'Смирнова Анна', closed_at: '2026-09-15T12:00:00' },
      'Закрыт · Смирнова Анна · 15.09.2026',
    ],
  ])('badge %#', (period, badge) => {
    expect(closedBadge(period)).toBe(badge);
  });
});

describe('reopening texts', () => {
  it('names who was already paid from carried rows', () => {
    const preview = reopenPreviewOf({
      paid_rows: 2,
      paid_total: 700_000,
      paid_people: ['Иванов П.', 'Петров О.'],
    });
    expect(reopenPaidLine(preview)).toBe(
      nb(
        'По перенесённым строкам уже выплачивали: Иванов П., Петров О. — всего 7~000,00. Выданные деньги не откатываются ничем, а молчаливый откат превратил бы выплату в фантом.',
      ),
    );
    expect(reopenPaidLine(reopenPreviewOf())).toBeNull();
  });

  it('states what returns and what was reverted', () => {
    expect(reopenReturns(reopenPreviewOf())).toBe(nb('Вернётся 45~000,00 по 3~строкам.'));
    expect(
      reopenReport({ period: officialPeriodOf(), reverted_rows: 1, reverted_total: 100 } as Parameters<
        typeof reopenReport
      >[0]),
    ).toBe(nb('Период вернулся в работу. Отменено переносом 1,00 по 1~строке в следующем периоде.'));
  });

  it.each([
    ['  ой ', { refusal: REOPEN_BASIS_SHORT }],
    ['ab', { refusal: REOPEN_BASIS_SHORT }],
    [' ошибка в сумме ', { basis: 'ошибка в сумме' }],
  ])('basis %j', (typed, result) => {
    expect(reopenBasis(typed)).toEqual(result);
  });
});
