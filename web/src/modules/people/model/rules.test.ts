import { describe, expect, it } from 'vitest';

import type { ListResponse } from '@/shared/api/wire';
import type { DecimalString, Kopecks } from '@/shared/api/wire';
import type { EmployeeOut, EmployeeStatus, EmploymentView, PeopleView } from '@/shared/people/types';

import {
  assignmentBadge,
  assignmentPeriod,
  captionCount,
  compositionHeading,
  compositionSubtitle,
  duplicateNoticeHeading,
  fireReasonProblem,
  hasField,
  historyBasis,
  historyTransition,
  historyWhenAndWho,
  isAssignmentLive,
  isDocumentExpired,
  listIsComplete,
  partialListHint,
  regionsOfSites,
  registryComposition,
  resultWords,
  rowsOfView,
  tariffSource,
  viewSwitcher,
} from './rules';

const NBSP = '\u00A0';

function person(status: EmployeeStatus, typeId: string | null = null): EmployeeOut {
  return {
    id: `${status}-${Math.random()}`,
    display_name: 'Иванов Иван',
    last_name: 'Иванов',
    first_name: 'Иван',
    middle_name: null,
    personnel_no: null,
    phone_normalized: null,
    phone_extra: null,
    city: null,
    status,
    hired_at: null,
    fired_at: null,
    employment_type_id: typeId,
    employment_type_title: null,
    site_id: null,
    site_name: null,
    region: null,
    guard_category: null,
    has_debt: false,
    ticket_compensation_used: false,
    version: 1,
  };
}

function listOf<T>(items: T[], total = items.length): ListResponse<T> {
  return { items, total, generated_at: '2026-08-15T10:00:00Z' };
}

describe('local calendar dates', () => {
  it.each([
    [null, true],
    ['2026-08-15', true],
    ['2026-08-16', true],
    ['2026-08-14', false],
  ])('an assignment ending %s is live today: %s', (dateTo, live) => {
    expect(isAssignmentLive({ date_to: dateTo }, '2026-08-15')).toBe(live);
    expect(assignmentBadge({ date_to: dateTo }, '2026-08-15').text).toBe(live ? 'действует' : 'закрыто');
  });

  it.each([
    [null, false],
    ['2026-08-15', false],
    ['2026-08-14', true],
    ['2025-12-31', true],
  ])('a document expiring %s has expired: %s', (expires, expired) => {
    expect(isDocumentExpired({ expires_at: expires }, '2026-08-15')).toBe(expired);
  });
});

describe('absent versus null', () => {
  it('a missing key is not a null one', () => {
    const hidden = person('reserve');
    const empty = { ...person('reserve'), birth_date: null };
    expect(hasField(hidden, 'birth_date')).toBe(false);
    expect(hasField(empty, 'birth_date')).toBe(true);
  });
});

describe('the duplicate notice', () => {
  const hit = { employee_id: 'e', display_name: 'Петров Пётр', matched_by: 'phone' as const };
  it.each([
    [null, null],
    [{ found: false, hits: [] }, null],
    [{ found: true }, null],
    [{ found: true, hits: [] }, null],
    [{ found: true, hits: [hit] }, 'Похоже, такой человек уже заведён'],
    [{ found: true, hits: [hit, hit, hit] }, 'Похожих карточек найдено: 3'],
  ])('%o is headed %s', (report, heading) => {
    expect(duplicateNoticeHeading(report)).toBe(heading);
  });
});

describe('the registry composition', () => {
  it('counts by status in the status order, leaving out zeros', () => {
    const rows = [person('fired'), person('sick'), person('leave'), person('on_shift'), person('on_shift')];
    expect(registryComposition(rows, true)).toEqual({
      rows: [
        { status: 'on_shift', title: 'На вахте', count: 2 },
        { status: 'leave', title: 'Отпуск', count: 1 },
        { status: 'sick', title: 'Больничный', count: 1 },
        { status: 'fired', title: 'Уволен', count: 1 },
      ],
      largest: 2,
      count: 5,
    });
  });

  it('is not shown over part of a selection nor over nothing', () => {
    expect(registryComposition([person('reserve')], false)).toBeNull();
    expect(registryComposition([], true)).toBeNull();
    expect(listIsComplete(listOf([person('reserve')], 281))).toBe(false);
    expect(listIsComplete(listOf([person('reserve')]))).toBe(true);
  });

  it('is headed by what the list is', () => {
    expect(compositionHeading(false)).toBe('Кто в реестре');
    expect(compositionHeading(true)).toBe('Кто в выборке');
    expect(compositionSubtitle(281)).toBe(
      `281${NBSP}человек · нажмите состояние, чтобы оставить в списке только их`,
    );
    expect(compositionSubtitle(null)).toMatch(/^Считаем…/);
  });
});

describe('views', () => {
  const NONE: PeopleView = { kind: 'employment', typeId: null };
  const nobodyTyped = listOf<EmploymentView>(
    [{ employment_type_id: null, title: 'Без типа оформления', count: 281 }],
    281,
  );
  const typed = listOf<EmploymentView>(
    [
      { employment_type_id: 't1', title: 'Штат', count: 200 },
      { employment_type_id: null, title: 'Без типа оформления', count: 81 },
    ],
    281,
  );

  it('the switcher is hidden when no slice is smaller than the registry, even opened on that slice', () => {
    expect(viewSwitcher(nobodyTyped, { kind: 'all' }).visible).toBe(false);
    expect(viewSwitcher(nobodyTyped, NONE).visible).toBe(false);
  });

  it('lists "Все" with the total, then the server slices', () => {
    const switcher = viewSwitcher(typed, { kind: 'all' });
    expect(switcher.visible).toBe(true);
    expect(switcher.items.map((item) => [item.slug, item.title, item.count])).toEqual([
      ['employees', 'Все', 281],
      ['type-t1', 'Штат', 200],
      ['type-none', 'Без типа оформления', 81],
    ]);
  });

  it.each<[PeopleView, string]>([
    [{ kind: 'employment', typeId: 'deleted' }, 'Выбранный срез'],
    [NONE, 'Без типа'],
  ])('keeps an item for a view the answer does not hold', (view, title) => {
    const answer = listOf<EmploymentView>([{ employment_type_id: 't1', title: 'Штат', count: 281 }], 281);
    const switcher = viewSwitcher(answer, view);
    expect(switcher.visible).toBe(true);
    expect(switcher.items.at(-1)).toMatchObject({ title, count: null });
  });

  it('the view without a type keeps untyped rows and takes its count from the views answer', () => {
    const rows = [person('reserve', 't1'), person('reserve', null)];
    expect(rowsOfView(NONE, rows)).toHaveLength(1);
    expect(rowsOfView({ kind: 'all' }, rows)).toHaveLength(2);
    expect(captionCount(NONE, listOf(rows, 281), typed)).toBe(81);
    expect(captionCount({ kind: 'all' }, listOf(rows, 281), typed)).toBe(281);
    expect(captionCount(NONE, listOf(rows), undefined)).toBeNull();
  });

  it('says when the page holds less than the selection', () => {
    expect(partialListHint(280, 281)).toMatch(/^Показаны первые 280 из 281\. Сузьте отбор/);
    expect(partialListHint(281, 281)).toBeNull();
  });

  it('regions come from active sites, once each, in Russian order', () => {
    expect(
      regionsOfSites([
        { region: 'Пермский край' },
        { region: 'Москва' },
        { region: 'Москва' },
        { region: '  ' },
        { region: null },
        { region: 'Алтай', is_active: false },
        { region: 'Ёлкино' },
      ]),
    ).toEqual(['Ёлкино', 'Москва', 'Пермский край']);
  });
});

describe('the batch result in words', () => {
  it.each([
    [
      { updated: 3, skipped: 2 },
      'warning',
      `Статус сменён у 3${NBSP}человека. Пропущено 2${NBSP}строки: они вне вашей области видимости, менять их статус может тот, кому эти объекты назначены.`,
    ],
    [{ updated: 1, skipped: 0 }, 'success', `Статус сменён у 1${NBSP}человек.`],
    [{ updated: 5, skipped: 0 }, 'success', `Статус сменён у 5${NBSP}человек.`],
    [
      { updated: 0, skipped: 1 },
      'warning',
      `Статус не сменился ни у кого. Пропущено 1${NBSP}строка: они вне вашей области видимости, менять их статус может тот, кому эти объекты назначены.`,
    ],
    [
      { updated: 2, skipped: 0, skipped_fired: 1 },
      'warning',
      `Статус сменён у 2${NBSP}человека. Не тронуты уволенные — 1${NBSP}человек: увольнение сменой статуса не отменяется, вернувшегося на работу заводят новой карточкой.`,
    ],
    [
      { updated: 3, skipped: 1, skipped_fired: 2 },
      'warning',
      `Статус сменён у 3${NBSP}человека. Пропущено 1${NBSP}строка: они вне вашей области видимости, менять их статус может тот, кому эти объекты назначены. Не тронуты уволенные — 2${NBSP}человека: увольнение сменой статуса не отменяется, вернувшегося на работу заводят новой карточкой.`,
    ],
    [{ updated: 4, skipped: 0, skipped_fired: 0 }, 'success', `Статус сменён у 4${NBSP}человека.`],
  ])('%o', (result, tone, text) => {
    expect(resultWords(result)).toEqual({ text, tone });
  });
});

describe('the card', () => {
  it.each([
    [{ date_from: '2026-08-01', date_to: null }, 'с 01.08.2026, без даты окончания'],
    [{ date_from: '2026-08-01', date_to: '2026-08-31' }, '01.08.2026 — 31.08.2026'],
  ])('period %o', (assignment, text) => {
    expect(assignmentPeriod(assignment)).toBe(text);
  });

  it.each([
    [
      {
        rate_mode: 'by_period' as const,
        period_amount: 8500000 as Kopecks,
        norm_hours: '558.00' as DecimalString,
      },
      `85${NBSP}000,00${NBSP}₽ за период при норме 558 часов`,
    ],
    [
      { rate_mode: 'by_target' as const, target_amount: 7451600 as Kopecks, norm_hours: null },
      `целевая сумма 74${NBSP}516,00${NBSP}₽`,
    ],
    [
      { rate_mode: 'direct' as const, norm_hours: null },
      'ставка задана напрямую: объект с фиксированной ставкой',
    ],
    [
      { rate_mode: 'by_period' as const, norm_hours: '558' as DecimalString },
      '— за период при норме 558 часов',
    ],
  ])('tariff source %o', (assignment, text) => {
    expect(tariffSource(assignment)).toBe(text);
  });

  it('history lines', () => {
    expect(historyTransition({ status_from: null, status_to: 'reserve' })).toBe(
      'Заведён со статусом «Резерв»',
    );
    expect(historyTransition({ status_from: 'on_shift', status_to: 'sick' })).toBe(
      '«На вахте» → «Больничный»',
    );
    expect(historyWhenAndWho({ changed_at: 'вчера', changed_by: null })).toBe(
      'время не записано · изменено системой',
    );
    const local = new Date(2026, 7, 15, 9, 7);
    expect(historyWhenAndWho({ changed_at: local.toISOString(), changed_by: 'u1' })).toBe(
      '15.08.2026, 09:07 · изменил сотрудник системы',
    );
    expect(historyBasis({ basis: '  ' })).toBe('основание не указано — спросить у того, кто менял');
    expect(historyBasis({ basis: null })).toBe('основание не указано — спросить у того, кто менял');
    expect(historyBasis({ basis: 'Приказ 12' })).toBe('основание: Приказ 12');
  });

  it('a firing reason of blanks is none', () => {
    expect(fireReasonProblem('   ')).toMatch(/^Причина обязательна/);
    expect(fireReasonProblem('по собственному желанию')).toBeNull();
  });
});
