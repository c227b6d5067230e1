import { describe, expect, it } from 'vitest';

import { NO_BREAK_SPACE as NBSP } from '@/shared/text/typography';

import { gridOf, periodOf, rowOf, totalsOf } from '../test-kit';
import {
  BASIS_TOO_SHORT,
  CLOSE_EMPTY_WARNING,
  closedBadge,
  closeOutcome,
  closeTitle,
  editState,
  eraseWarning,
  fillLine,
  generateLine,
  NO_EDIT_RIGHT,
  NO_EDIT_RIGHT_ACTION,
  reopenBasis,
  totalsFigures,
  totalsReason,
} from './rules';

describe('editState', () => {
  const EDIT = ['core.timesheet.view', 'core.timesheet.edit'];
  const VIEW = ['core.timesheet.view'];
  const CLOSED = 'Период закрыт: часы этого месяца уже ушли в расчёт.';
  it.each<
    [
      title: string,
      codes: string[],
      canEdit: boolean,
      blocked: string | null,
      reason: string | null,
      action: string | null,
    ]
  >([
    ['the right and an open grid', EDIT, true, null, null, null],
    [
      'no right: the short reason in cells, the long one on buttons',
      VIEW,
      true,
      null,
      NO_EDIT_RIGHT,
      NO_EDIT_RIGHT_ACTION,
    ],
    ['the grid refuses: its reason everywhere', EDIT, false, CLOSED, CLOSED, CLOSED],
    ["both: the grid's reason wins", VIEW, false, CLOSED, CLOSED, CLOSED],
    ['the grid refuses without a reason', EDIT, false, null, NO_EDIT_RIGHT, NO_EDIT_RIGHT_ACTION],
  ])('%s', (_title, codes, canEdit, blocked, reason, action) => {
    const state = editState(codes, { can_edit: canEdit, blocked_reason: blocked });
    expect(state).toEqual({ editable: reason === null, reason, actionReason: action });
  });
});

describe('eraseWarning', () => {
  it.each([
    [
      'month_total',
      120,
      'Переход на итог за месяц погасит проставленные по дням часы: 120. Вернуть их будет нечем, график при этом сохранится.',
    ],
    [
      'month_total',
      0,
      'Переход на итог за месяц погасит проставленные по дням часы: таких нет. Вернуть их будет нечем, график при этом сохранится.',
    ],
    [
      'by_shift',
      13,
      'Переход на посменный режим погасит итоговые цифры за месяц: 13. Вернуть их будет нечем.',
    ],
    [
      'by_shift',
      0,
      'Переход на посменный режим погасит итоговые цифры за месяц: таких нет. Вернуть их будет нечем.',
    ],
  ] as const)('to %s with %i', (target, count, text) => {
    expect(eraseWarning(target, count)).toBe(text);
  });
});

describe('schedule lines', () => {
  it.each([
    [{ created: 120, skipped: 0, rows_without_schedule: [] }, 'Заведено дней по графику: 120'],
    [
      { created: 100, skipped: 20, rows_without_schedule: [] },
      'Заведено дней по графику: 100, уже было заполнено: 20',
    ],
    [
      { created: 0, skipped: 0, rows_without_schedule: ['Иванов Пётр, КПП-1', 'Сидоров Иван, Пост 2'] },
      'Заведено дней по графику: 0. График не построен: Иванов Пётр, КПП-1; Сидоров Иван, Пост 2 — у поста не задан режим работы',
    ],
  ])('generate %#', (answer, line) => {
    expect(generateLine(answer)).toBe(line);
  });

  it.each([
    [0, 'Проставлять было нечего: часы уже стоят везде, где есть график.'],
    [42, 'Часы проставлены по графику: 42. Исключения не тронуты.'],
  ])('fill %i', (filled, line) => {
    expect(fillLine({ filled })).toBe(line);
  });
});

describe('totals', () => {
  const shown = (figures: ReturnType<typeof totalsFigures>) =>
    figures.map((figure) => [figure.label, figure.value, figure.word, figure.tone]);
  const h = (text: string) => `${text}${NBSP}ч`;

  it.each<
    [title: string, totals: Parameters<typeof totalsOf>[0], figures: unknown[][], reason: string | null]
  >([
    [
      'a shortfall is counted and coloured',
      { norm: '558', fact: '520.5', shortfall: '37.5', percent: '93.28', has_any_shift: true },
      [
        ['Должно быть', h('558'), null, 'plain'],
        ['Вышло', h('520,5'), null, 'plain'],
        ['Недобор', h('37,5'), 'столько часов не закрыто', 'error'],
        ['Укомплектованность', `93,28${NBSP}%`, null, 'plain'],
      ],
      null,
    ],
    [
      'overtime is not an error',
      { norm: '558', fact: '560.5', shortfall: '-2.5', percent: '100.45', has_any_shift: true },
      [
        ['Должно быть', h('558'), null, 'plain'],
        ['Вышло', h('560,5'), null, 'plain'],
        ['Недобор', h('−2,5'), 'столько часов переработано', 'plain'],
        ['Укомплектованность', `100,45${NBSP}%`, null, 'plain'],
      ],
      null,
    ],
    [
      'closed exactly',
      { norm: '558', fact: '558', shortfall: '0.00', percent: '100', has_any_shift: true },
      [
        ['Должно быть', h('558'), null, 'plain'],
        ['Вышло', h('558'), null, 'plain'],
        ['Недобор', h('0'), 'закрыт ровно', 'plain'],
        ['Укомплектованность', `100${NBSP}%`, null, 'plain'],
      ],
      null,
    ],
    [
      'no shift: fact, shortfall and percent unknown',
      { norm: '558', fact: '0', shortfall: '558', percent: '0', has_any_shift: false },
      [
        ['Должно быть', h('558'), null, 'plain'],
        ['Вышло', '—', null, 'plain'],
        ['Недобор', '—', null, 'plain'],
        ['Укомплектованность', '—', null, 'plain'],
      ],
      'Смен за месяц не отмечено: вышло, недобор и укомплектованность считать не из чего. Ждём табельщика.',
    ],
    [
      'no norm',
      { norm: null, norm_computed: null, fact: '120', shortfall: null, percent: null, has_any_shift: true },
      [
        ['Должно быть', '—', null, 'plain'],
        ['Вышло', h('120'), null, 'plain'],
        ['Недобор', '—', null, 'plain'],
        ['Укомплектованность', '—', null, 'plain'],
      ],
      'Норматив за месяц не задан: недобор и укомплектованность считать не от чего. Задайте его в карточке объекта.',
    ],
    [
      'a zero norm: the percent is unknown, the shortfall is not',
      { norm: '0', fact: '12', shortfall: '-12', percent: null, has_any_shift: true },
      [
        ['Должно быть', h('0'), null, 'plain'],
        ['Вышло', h('12'), null, 'plain'],
        ['Недобор', h('−12'), 'столько часов переработано', 'plain'],
        ['Укомплектованность', '—', null, 'plain'],
      ],
      null,
    ],
    [
      'neither norm nor shift',
      { norm: null, norm_computed: null, fact: '0', shortfall: null, percent: null, has_any_shift: false },
      [
        ['Должно быть', '—', null, 'plain'],
        ['Вышло', '—', null, 'plain'],
        ['Недобор', '—', null, 'plain'],
        ['Укомплектованность', '—', null, 'plain'],
      ],
      'Норматива нет и смен за месяц не отмечено: считать не из чего. Норматив задаётся в карточке объекта, смены проставляет табельщик.',
    ],
  ])('%s', (_title, overrides, figures, reason) => {
    const totals = totalsOf(overrides);
    expect(shown(totalsFigures(totals))).toEqual(figures);
    expect(totalsReason(totals)).toBe(reason);
  });
});

describe('closing', () => {
  it('titles the month with two digits', () => {
    expect(closeTitle({ year: 2026, month: 8 })).toBe('Закрыть табель за 08.2026?');
    expect(closeTitle({ year: 2026, month: 11 })).toBe('Закрыть табель за 11.2026?');
  });

  const grid = (totals: Parameters<typeof totalsOf>[0], rows = 2) =>
    gridOf({
      period: periodOf({ site_name: 'Склад', totals: totalsOf(totals) }),
      rows: Array.from({ length: rows }, (_, i) => rowOf({ assignment_id: `as-${String(i)}` })),
    });

  it.each<
    [title: string, totals: Parameters<typeof totalsOf>[0], figures: string | null, warning: string | null]
  >([
    [
      'short of the norm',
      { norm: '558', fact: '520.5', shortfall: '37.5', has_any_shift: true },
      'Вышло 520,5 из 558, не хватает 37,5.',
      null,
    ],
    [
      'overtime names no shortfall',
      { norm: '558', fact: '560', shortfall: '-2', has_any_shift: true },
      'Вышло 560 из 558.',
      null,
    ],
    [
      'exactly the norm',
      { norm: '558', fact: '558', shortfall: '0', has_any_shift: true },
      'Вышло 558 из 558.',
      null,
    ],
    [
      'without a norm',
      { norm: null, fact: '1800', shortfall: null, percent: null, has_any_shift: true },
      'Вышло 1\u00a0800.',
      null,
    ],
    [
      'an empty month warns that no hour reaches the calculation',
      { has_any_shift: false },
      null,
      CLOSE_EMPTY_WARNING,
    ],
  ])('%s', (_title, totals, figures, warning) => {
    const outcome = closeOutcome(grid(totals, 13));
    expect(outcome.who).toBe('Объект «Склад», человек в табеле: 13.');
    expect(outcome.figures).toBe(figures);
    expect(outcome.emptyWarning).toBe(warning);
  });

  it.each([
    [null, 'Закрыт'],
    ['', 'Закрыт'],
    ['Смирнова Анна', 'Закрыт · Смирнова Анна'],
  ])('badge for %s', (by, badge) => {
    expect(closedBadge({ closed_by_name: by })).toBe(badge);
  });
});

describe('reopenBasis', () => {
  it.each([
    ['', { refusal: BASIS_TOO_SHORT }],
    ['  ой ', { refusal: BASIS_TOO_SHORT }],
    ['  ошибка  ', { basis: 'ошибка' }],
    ['абв', { basis: 'абв' }],
  ])('«%s»', (typed, outcome) => {
    expect(reopenBasis(typed)).toEqual(outcome);
  });
});
