import { describe, expect, it } from 'vitest';

import { administrativeOf, sheetOf, type SheetChange } from './fixtures';
import {
  bulkMarkLine,
  bulkMarkRefusal,
  collapsedTitle,
  DEFAULT_STATUS_WORDS,
  emptyOverviewTitle,
  linkedPeriod,
  nextStep,
  offersBulkMark,
  offersReturn,
  overviewFigures,
  overviewHeading,
  overviewPeopleLine,
  overviewSums,
  registryHeading,
  registryRows,
  registrySubtitle,
  returnBasisError,
  sheetTitle,
  showsBadges,
  stateWords,
  statusBadgeTone,
  statusCounts,
  statusFilterWords,
  uncalculatedStrip,
  type LinkedPeriodInput,
} from './texts';
import type { PayrollOut } from './types';

/** "~" stands for the no-break space that joins a count to its noun and groups digits. */
const nb = (text: string) => text.replaceAll('~', '\u00a0');

const AUGUST = { year: 2026, month: 8 };

describe('status words', () => {
  it('default words until a sheet has been opened, the server’s afterwards', () => {
    expect(statusFilterWords(undefined)).toEqual({
      draft: 'Черновик',
      review: 'На согласовании',
      approved: 'Утверждена',
      paid: 'Выплачена',
      closed: 'Закрыта',
    });
    expect(statusFilterWords({})).toBe(DEFAULT_STATUS_WORDS);
    expect(statusFilterWords({ draft: 'Черновая' })).toEqual({ draft: 'Черновая' });
  });
});

describe('"Связанный период"', () => {
  const periods = [
    { id: 'op-7', title: '15.06.2026 — 14.07.2026', payroll_year: 2026, payroll_month: 7 },
    { id: 'op-8', title: '15.07.2026 — 14.08.2026', payroll_year: 2026, payroll_month: 8 },
  ];
  const base: LinkedPeriodInput = {
    allowed: true,
    failed: false,
    loading: false,
    periods,
    month: AUGUST,
    sheet: { official_period_id: 'op-8', can_edit: true },
  };

  it.each<[string, Partial<LinkedPeriodInput>, string, string, boolean]>([
    [
      'the list failed',
      { failed: true, periods: undefined },
      'не приехал',
      'официальный контур не ответил; откройте его в соседнем представлении',
      false,
    ],
    [
      'no right (the list is never asked)',
      { allowed: false, periods: undefined },
      'вам не показывается',
      'официальную часть видят финансовый отдел, руководство и администратор',
      false,
    ],
    [
      'still loading',
      { loading: true, periods: undefined },
      'считаем…',
      'границы задаёт официальный контур, а не месяц ведомости',
      false,
    ],
    ['linked, in the list', {}, '15.07.2026 — 14.08.2026', 'задаётся настройкой', true],
    [
      'a period of the month, not linked, editable sheet',
      { sheet: { official_period_id: null, can_edit: true } },
      'не связана',
      'официальная часть не подставляется; пересчитайте ведомость',
      false,
    ],
    [
      'a period of the month, not linked, approved before it opened',
      { sheet: { official_period_id: '', can_edit: false } },
      'не связана',
      'ведомость утвердили до открытия периода: официальная часть в неё не вошла',
      false,
    ],
    [
      'linked to a period that is not in the list',
      { sheet: { official_period_id: 'op-gone', can_edit: true } },
      'не связана',
      'официальная часть не подставляется; пересчитайте ведомость',
      false,
    ],
    [
      'no sheet open, a period of the month exists',
      { sheet: null },
      'не связана',
      'официальная часть не подставляется; пересчитайте ведомость',
      false,
    ],
    [
      'no period for the month',
      { month: { year: 2026, month: 9 }, sheet: { official_period_id: null, can_edit: true } },
      'периода нет',
      'за этот месяц его ещё не завели',
      false,
    ],
    ['an empty list', { periods: [] }, 'периода нет', 'за этот месяц его ещё не завели', false],
  ])('%s', (_case, change, text, tooltip, linked) => {
    expect(linkedPeriod({ ...base, ...change })).toEqual({ text, tooltip, linked });
  });

  it('never shows the month’s period as linked when the sheet is not linked to it', () => {
    const shown = linkedPeriod({ ...base, sheet: { official_period_id: null, can_edit: false } });
    expect(shown.text).not.toContain('15.07.2026');
    expect(shown.linked).toBe(false);
  });
});

describe('registry', () => {
  const drafts = Array.from({ length: 64 }, (_, i) => sheetOf({ id: `pr-${i}` }));
  const mixed = [
    sheetOf({ id: 'a' }),
    sheetOf({ id: 'b', status: 'approved', status_title: 'Утверждена' }),
    sheetOf({ id: 'c' }),
  ];

  it.each<[string, PayrollOut[], boolean, string, boolean]>([
    ['first answer still loading', [], true, 'Ведомости', false],
    ['64 drafts', drafts, false, '64~ведомости · все «Черновик»', false],
    ['one sheet', [sheetOf()], false, '1~ведомость · все «Черновик»', false],
    ['mixed statuses', mixed, false, '3~ведомости', true],
    ['an empty answer', [], false, '0~ведомостей', false],
    ['kept rows while the next answer loads', mixed, true, '3~ведомости', true],
    [
      'eleven paid',
      Array.from({ length: 11 }, () => sheetOf({ status: 'paid', status_title: 'Выплачена' })),
      false,
      '11~ведомостей · все «Выплачена»',
      false,
    ],
  ])('heading: %s', (_case, sheets, loading, heading, badges) => {
    expect(registryHeading(sheets, loading)).toBe(nb(heading));
    expect(showsBadges(sheets)).toBe(badges);
  });

  it('lists administrative sheets first, then the sites in server order; none for kind "site"', () => {
    const sheets = [sheetOf({ id: 's1' }), administrativeOf({ id: 'adm' }), sheetOf({ id: 's2' })];
    expect(registryRows(sheets, '').map((sheet) => sheet.id)).toEqual(['adm', 's1', 's2']);
    expect(registryRows(sheets, 'site').map((sheet) => sheet.id)).toEqual(['s1', 's2']);
  });

  it.each<[string, PayrollOut, string, string]>([
    ['a calculated site sheet', sheetOf(), 'ТЦ «Север»', '12~человек · 80~000,00'],
    [
      'not calculated: both totals are 0',
      sheetOf({ totals: { employees_count: 3, accrued: 0, total_payout: 0 } }),
      'ТЦ «Север»',
      '3~человека · ещё не считали',
    ],
    [
      'calculated to a zero total',
      sheetOf({ totals: { employees_count: 1, accrued: 500, total_payout: 0 } }),
      'ТЦ «Север»',
      '1~человек · 0,00',
    ],
    ['the administrative sheet', administrativeOf(), 'Аппарат управления', '12~человек · 80~000,00'],
  ])('row: %s', (_case, sheet, title, subtitle) => {
    expect(sheetTitle(sheet)).toBe(title);
    expect(registrySubtitle(sheet)).toBe(nb(subtitle));
  });

  it.each([
    ['draft', 'neutral'],
    ['review', 'success'],
    ['paid', 'success'],
  ])('a %s badge is %s', (status, tone) => {
    expect(statusBadgeTone(status)).toBe(tone);
  });

  it.each<[PayrollOut, string]>([
    [sheetOf(), 'ТЦ «Север» · Черновик'],
    [
      sheetOf({ status: 'approved', status_title: 'Утверждена', number: '17' }),
      'ТЦ «Север» · Утверждена · № 17',
    ],
    [administrativeOf(), 'Аппарат управления · Черновик'],
  ])('collapsed title %#', (sheet, title) => {
    expect(collapsedTitle(sheet)).toBe(title);
  });
});

describe('period overview', () => {
  const figures = (sheets: PayrollOut[]) =>
    overviewFigures(overviewSums(sheets)).map(({ label, value, note, muted, large }) => [
      label,
      value,
      note,
      muted,
      large,
    ]);

  it('sums the server’s figures over the listed sheets', () => {
    const sums = overviewSums([
      sheetOf({ totals: { employees_count: 10, accrued: 1_000_001, total_payout: 600_000 } }),
      sheetOf({ totals: { employees_count: 5, accrued: 0, total_payout: 0 } }),
      administrativeOf({ totals: { employees_count: 2, accrued: 300_000, total_payout: 300_000 } }),
    ]);
    expect(sums).toEqual({
      sheets: 3,
      people: 17,
      accrued: 1_300_001,
      toPay: 900_000,
      subtracted: 400_001,
      calculated: 2,
    });
  });

  it('refuses a sum that leaves whole kopecks', () => {
    const huge = sheetOf({ totals: { accrued: Number.MAX_SAFE_INTEGER, total_payout: 0 } });
    expect(() => overviewSums([huge, huge])).toThrow(/копейки/);
  });

  it.each<[string, PayrollOut[], unknown[][]]>([
    [
      'deductions',
      [sheetOf({ totals: { accrued: 100_000_00, total_payout: 80_000_00 } })],
      [
        ['Начислено по периоду', '100~000,00', 'по тарифным строкам всех ведомостей месяца', false, false],
        [
          '\u2212 Официальная часть и удержания',
          '20~000,00',
          'из чего сложилось — во вкладке «Сводка»',
          false,
          false,
        ],
        ['= Всего к выплате', '80~000,00', 'после каскада удержаний', false, true],
      ],
    ],
    [
      'payouts exceed accruals',
      [sheetOf({ totals: { accrued: 100_000, total_payout: 125_050 } })],
      [
        ['Начислено по периоду', '1~000,00', 'по тарифным строкам всех ведомостей месяца', false, false],
        ['+ Доплаты', '250,50', 'из чего сложилось — во вкладке «Сводка»', false, false],
        ['= Всего к выплате', '1~250,50', 'после каскада удержаний', false, true],
      ],
    ],
    [
      'nothing calculated',
      [sheetOf({ totals: { accrued: 0, total_payout: 0 } })],
      [
        ['Начислено по периоду', 'ещё не считали', null, true, false],
        ['\u2212 Официальная часть и удержания', 'ещё не считали', null, true, false],
        ['= Всего к выплате', 'ещё не считали', null, true, true],
      ],
    ],
  ])('figures: %s', (_case, sheets, expected) => {
    expect(figures(sheets)).toEqual(
      expected.map((row) => row.map((cell) => (typeof cell === 'string' ? nb(cell) : cell))),
    );
  });

  it.each<[number, number, string | null]>([
    [0, 0, null],
    [1, 1, null],
    [5, 5, null],
    [1, 0, 'Ведомость ещё не посчитана. Откройте её и нажмите «Пересчитать».'],
    [
      4,
      0,
      'Ни одна из 4~ведомостей ещё не посчитана. Чтобы появились числа, откройте ведомость и нажмите «Пересчитать».',
    ],
    [
      64,
      3,
      'Посчитано 3 из 64~ведомостей. Чтобы появились числа по остальным, откройте ведомость и нажмите «Пересчитать».',
    ],
  ])('strip with %d sheets, %d calculated', (sheets, calculated, strip) => {
    expect(uncalculatedStrip({ sheets, calculated })).toBe(strip === null ? null : nb(strip));
  });

  it('headings and the people line', () => {
    expect(emptyOverviewTitle(AUGUST)).toBe('За август 2026 ведомостей ещё нет');
    expect(overviewHeading(AUGUST, 64)).toBe(nb('Август 2026: 64~ведомости'));
    expect(overviewHeading({ year: 2026, month: 9 }, 1)).toBe(nb('Сентябрь 2026: 1~ведомость'));
    expect(overviewPeopleLine(281)).toBe(
      'Строк по людям во всех ведомостях месяца: 281. Это не штат: человек, работавший на двух объектах, посчитан дважды — у него два независимых расчёта. Чтобы увидеть строки, выберите ведомость слева.',
    );
  });

  it('"По состояниям": each word with its count in order of first appearance, only with several', () => {
    const approved = { status: 'approved', status_title: 'Утверждена' };
    expect(
      statusCounts([
        sheetOf(approved),
        sheetOf(),
        sheetOf(approved),
        sheetOf({ status: 'paid', status_title: '' }),
      ]),
    ).toEqual([
      { status: 'approved', word: 'Утверждена', count: 2 },
      { status: 'draft', word: 'Черновик', count: 1 },
      { status: 'paid', word: 'Выплачена', count: 1 },
    ]);
    expect(statusCounts([sheetOf(), sheetOf()])).toBeNull();
    expect(statusCounts([])).toBeNull();
  });
});

describe('life-cycle bar', () => {
  it.each<[string, SheetChange, string]>([
    ['draft', { status: 'draft' }, 'Черновик'],
    ['review', { status: 'review' }, 'На согласовании'],
    [
      'review, second-approved',
      { status: 'review', second_approved_at: '2026-08-21T09:00:00Z' },
      'Согласована, ждёт утверждения',
    ],
    ['approved', { status: 'approved' }, 'Утверждена'],
    ['approved, numbered', { status: 'approved', number: 'В-17' }, 'Утверждена, № В-17'],
    ['paid, numbered', { status: 'paid', number: '17' }, 'Выплачена, № 17'],
    ['closed', { status: 'closed', status_title: 'Закрыта' }, 'Закрыта'],
    ['closed, numbered', { status: 'closed', number: '17' }, 'Закрыта, № 17'],
    ['closed without a server word', { status: 'closed', status_title: '' }, 'Закрыта'],
    ['an unknown state', { status: 'archived', status_title: 'В архиве' }, 'В архиве'],
  ])('state words: %s', (_case, change, words) => {
    expect(stateWords(sheetOf(change))).toBe(words);
  });

  const EVERY_RIGHT = [
    'core.payroll.submit',
    'core.payroll.second_approve',
    'core.payroll.approve',
    'core.payroll.mark_paid',
  ];
  const secondApproved = { status: 'review', second_approved_at: '2026-08-21T09:00:00Z' };
  const totals = { employees_count: 42, total_payout: 128_430_000 };

  it.each<[string, Record<string, unknown>, string, string, string, string, unknown]>([
    [
      'draft',
      { status: 'draft' },
      'Отправить на согласование',
      'Пересчитаем и проверим перед отправкой.',
      'core.payroll.submit',
      'финансовый отдел',
      { version: 3 },
    ],
    [
      'review',
      { status: 'review' },
      'Согласовать',
      'Второй уровень: премии и изменения тарифов.',
      'core.payroll.second_approve',
      'операционное руководство',
      { version: 3 },
    ],
    [
      'review, second-approved',
      secondApproved,
      'Утвердить: 42~чел., 1~284~300,00',
      'Суммы зафиксируются, долги спишутся на удержанное.',
      'core.payroll.approve',
      'руководство',
      { expected_total_payout: 128_430_000 },
    ],
    [
      'approved',
      { status: 'approved', number: '17' },
      'Отметить выплату: 1~284~300,00',
      'По каждому человеку встанет дата и автор отметки.',
      'core.payroll.mark_paid',
      'финансовый отдел',
      { version: 3 },
    ],
  ])('next step in %s', (_case, change, caption, explanation, permission, who, body) => {
    const sheet = sheetOf({ ...change, totals });
    const withRight = nextStep(sheet, [permission]);
    expect(withRight).toMatchObject({
      caption: nb(caption),
      line: explanation,
      permission,
      who,
      allowed: true,
      refusal: null,
      body,
    });
    // Every other right is beside the point: only the step's own counts.
    const without = nextStep(
      sheet,
      EVERY_RIGHT.filter((code) => code !== permission),
    );
    expect(without).toMatchObject({
      caption: nb(caption),
      line: `Это делает ${who}.`,
      allowed: false,
      refusal: `Нет права на это действие: его выполняет ${who}.`,
      body,
    });
  });

  it.each(['paid', 'closed', 'archived'])('offers no step in %s', (status) => {
    expect(nextStep(sheetOf({ status }), EVERY_RIGHT)).toBeNull();
  });

  it('each state offers its own action', () => {
    expect(
      [{ status: 'draft' }, { status: 'review' }, secondApproved, { status: 'approved' }].map(
        (change) => nextStep(sheetOf(change), EVERY_RIGHT)?.action,
      ),
    ).toEqual(['submit', 'second_approve', 'approve', 'mark_paid']);
  });

  it.each<[string, string | null]>([
    ['', 'Напишите причину словами: не меньше десяти знаков.'],
    ['   короткая   ', 'Напишите причину словами: не меньше десяти знаков.'],
    ['123456789', 'Напишите причину словами: не меньше десяти знаков.'],
    ['1234567890', null],
    ['  часы пришли поздно  ', null],
  ])('return basis %j', (basis, error) => {
    expect(returnBasisError(basis)).toBe(error);
  });

  it.each<[string, string[], boolean]>([
    ['approved', ['core.payroll.reverse_approval'], true],
    ['approved', [], false],
    ['paid', ['core.payroll.reverse_approval'], false],
    ['review', ['core.payroll.reverse_approval'], false],
  ])('return to work in %s with %j: %s', (status, rights, offered) => {
    expect(offersReturn(status, rights)).toBe(offered);
  });
});

describe('marking a whole sheet paid', () => {
  it.each<[number, number, string]>([
    [0, 0, 'Отмечать было нечего: у всех строк выплата уже отмечена либо к выплате ноль.'],
    [
      1,
      3_313_100,
      'Отмечено выплаченными 1~человек на 33~131,00. Кому перевели не всё — поправьте построчно, в панели человека.',
    ],
    [
      3,
      9_000_050,
      'Отмечено выплаченными 3~человека на 90~000,50. Кому перевели не всё — поправьте построчно, в панели человека.',
    ],
    [
      12,
      100,
      'Отмечено выплаченными 12~человек на 1,00. Кому перевели не всё — поправьте построчно, в панели человека.',
    ],
  ])('%d marked', (created, total, line) => {
    expect(bulkMarkLine({ created, total_amount: total as never })).toBe(nb(line));
  });

  it.each([
    ['draft', false],
    ['review', false],
    ['approved', true],
    ['paid', true],
    ['closed', false],
  ])('offered in %s: %s', (status, offered) => {
    expect(offersBulkMark(status)).toBe(offered);
  });

  it('refuses without the right, in words', () => {
    expect(bulkMarkRefusal([])).toBe(
      'Отмечает выплату финансовый отдел или администратор. Скопируйте ссылку на эту ведомость и передайте им.',
    );
    expect(bulkMarkRefusal(['core.payout.mark_fact'])).toBeNull();
  });
});
