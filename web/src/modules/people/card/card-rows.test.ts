import { describe, expect, it } from 'vitest';

import { toDecimalString, toKopecks } from '@/shared/api/wire';
import type { AssignmentOut, DocumentOut, EmployeeOut } from '@/shared/people/types';

import { employmentRows, moneyRows, whoRows, type FieldRowModel } from './overview-rows';
import { assignmentRows, documentRows } from './tab-rows';

const BASE: EmployeeOut = {
  id: 'e-1',
  display_name: 'Сидоров Олег',
  last_name: 'Сидоров',
  first_name: 'Олег',
  middle_name: null,
  personnel_no: '0042',
  phone_normalized: '79001234567',
  phone_extra: null,
  city: 'Сургут',
  status: 'on_shift',
  hired_at: '2024-02-01',
  fired_at: null,
  employment_type_id: 'staff',
  employment_type_title: 'Штат',
  site_id: 's-1',
  site_name: 'Склад на Лесной',
  region: 'ХМАО',
  guard_category: 5,
  has_debt: false,
  ticket_compensation_used: false,
  version: 1,
};

/** A row as the person reads it: the value, or the empty wording with what follows from it. */
function shown(rows: readonly FieldRowModel[]): Record<string, string> {
  return Object.fromEntries(
    rows.map((row) => [row.label, row.value ?? [row.empty, row.consequence].filter(Boolean).join(' / ')]),
  );
}

describe('"Кто это": an absent key gives no row, a null gives the empty wording', () => {
  it.each<[string, Partial<EmployeeOut>, string | undefined]>([
    ['the role may not see it', {}, undefined],
    ['not filled in', { birth_date: null }, 'не заполнена'],
    ['filled in', { birth_date: '1990-01-01' }, '01.01.1990'],
  ])('birth date when %s', (_name, patch, want) => {
    expect(shown(whoRows({ ...BASE, ...patch }))['Дата рождения']).toBe(want);
  });

  it('a missing second telephone has no row; missing contacts say what follows', () => {
    const empty = shown(whoRows({ ...BASE, phone_normalized: null, city: null, personnel_no: null }));
    expect(empty).toEqual({
      Телефон: 'не указан / связаться с человеком можно только через объект',
      Город: 'не указан',
      'Табельный номер': 'не присвоен / в ведомость человек попадёт по фамилии',
    });
    expect(shown(whoRows({ ...BASE, phone_extra: '89007654321' }))).toMatchObject({
      Телефон: '+7 900 123-45-67',
      'Дополнительный телефон': '+7 900 765-43-21',
    });
  });
});

describe('"Как оформлен и где работает"', () => {
  const siteHref = (id: string) => `/people/employees?f.site=${id}`;

  it('a working person: no employment status row; the site links to the registry by that site', () => {
    const rows = employmentRows(BASE, siteHref);
    expect(rows.map((row) => row.label)).toEqual(['Тип оформления', 'Дата приёма', 'Объект', 'Разряд']);
    const site = rows.find((row) => row.label === 'Объект');
    expect(site).toMatchObject({
      value: 'Склад на Лесной',
      href: '/people/employees?f.site=s-1',
      note: 'регион объекта: ХМАО',
    });
    expect(shown(rows).Разряд).toBe('5 разряд');
  });

  it('a fired person without type, date, site or licence', () => {
    const rows = employmentRows(
      {
        ...BASE,
        status: 'fired',
        fired_at: '2026-08-15',
        employment_type_title: null,
        hired_at: null,
        site_id: null,
        site_name: 'Склад на Лесной',
        guard_category: null,
      },
      siteHref,
    );
    expect(rows[0]).toMatchObject({
      label: 'Статус занятости',
      value: 'Уволен',
      note: 'уволен 15.08.2026; история и долги сохранены',
    });
    expect(shown(rows)).toEqual({
      'Статус занятости': 'Уволен',
      'Тип оформления': 'не проставлен / человек не попадёт ни в одно представление по оформлению',
      'Дата приёма': 'не заполнена / стаж и первая вахта считаться не будут',
      Объект: 'назначения на сегодня нет / человек числится, но не стоит ни на одном посту',
      Разряд: 'нет действующего удостоверения / на посты с требованием разряда не поставить',
    });
    expect(rows.find((row) => row.label === 'Объект')?.href).toBeUndefined();
  });
});

it('money rows: a debt is a red "есть" with what it means at dismissal', () => {
  const [debt, ticket] = moneyRows({ ...BASE, has_debt: true, ticket_compensation_used: true });
  expect(debt).toMatchObject({ value: 'есть', alarm: true });
  expect(debt?.note).toMatch(/^увольнение с непогашенным долгом/);
  expect(ticket?.value).toBe('уже использована');
  const [none] = moneyRows(BASE);
  expect(none).toMatchObject({ value: 'нет' });
  expect(none?.alarm).toBeUndefined();
});

describe('tab rows', () => {
  const ASSIGNMENT: AssignmentOut = {
    id: 'a-1',
    employee_id: 'e-1',
    employee_name: 'Сидоров Олег',
    post_id: 'p-1',
    post_name: 'КПП-1',
    site_id: 's-1',
    site_name: 'Склад на Лесной',
    legal_entity_id: 'le-1',
    date_from: '2026-08-01',
    date_to: null,
    rate_mode: 'by_period',
    period_amount: toKopecks(9_000_000),
    norm_hours: toDecimalString('180.00'),
    hourly_rate: toDecimalString('152.329749'),
    target_amount: null,
    version: 1,
  };

  it.each<[string, string | null, string]>([
    ['a fraction below a half', '152.329749', '152\u00a0₽'],
    ['a half goes up', '152.5', '153\u00a0₽'],
    ['no rate', null, 'ставка не посчитана: не хватает исходных данных тарифа'],
  ])('the hourly rate in whole roubles: %s', (_name, rate, want) => {
    const rows = assignmentRows({ ...ASSIGNMENT, hourly_rate: rate === null ? null : toDecimalString(rate) });
    expect(shown(rows)['Ставка в час']).toBe(want);
  });

  it('a role without pay sees no rate row; an open assignment says why it is live', () => {
    const withoutPay: AssignmentOut = { ...ASSIGNMENT };
    delete withoutPay.hourly_rate;
    delete withoutPay.period_amount;
    const rows = assignmentRows(withoutPay);
    expect(rows.map((row) => row.label)).toEqual(['Период', 'Тариф']);
    expect(rows[0]).toMatchObject({
      value: 'с 01.08.2026, без даты окончания',
      note: 'назначение считается живым, пока у него нет последнего дня',
    });
    expect(rows[1]).toMatchObject({ value: 'От суммы за период', note: '— за период при норме 180 часов' });
  });

  it('a document without number or term says what is lost; the category row only for a licence', () => {
    const document: DocumentOut = {
      id: 'd-1',
      employee_id: 'e-1',
      doc_type: 'guard_license',
      number_last4: null,
      issued_by: null,
      issued_at: '2024-05-06',
      expires_at: null,
      guard_category: 6,
      is_active: true,
    };
    expect(shown(documentRows(document))).toEqual({
      Номер: 'номер не заведён: сверить документ глазами не по чему',
      'Кем выдан': 'не заполнено',
      'Дата выдачи': '06.05.2024',
      'Действует до': 'срок не указан: система не предупредит, когда документ истечёт',
      Разряд: '6 разряд',
    });
    expect(shown(documentRows({ ...document, number_last4: '4411', guard_category: null })).Номер).toBe(
      '…4411',
    );
    expect(documentRows({ ...document, guard_category: null }).map((row) => row.label)).not.toContain(
      'Разряд',
    );
  });
});
