// The field rows of the card's overview, as data. One rule for every row: a label, a value, and when the value
// is empty a wording of the emptiness with, where there is one, what follows from it; a note that explains a
// present value stands under the value. A key the server left out (a personal field this role may not see)
// gives no row at all, while a null gives the row with its empty wording: "не заполнена" says that the date is
// missing, no row says nothing about it.

import { guardCategoryTitle, statusTitle } from '@/shared/people/dictionaries';
import type { EmployeeOut } from '@/shared/people/types';
import { formatPhone } from '@/shared/text/phone';
import { formatDateOnly } from '@/shared/time/format';

import { firedNote, hasField } from '../model/rules';

/** The wording of an empty value when a row has none of its own. */
export const NOT_FILLED = 'не заполнено';

export interface FieldRowModel {
  label: string;
  /** The value as shown; null when it is empty. */
  value: string | null;
  /** What is said in place of an empty value. */
  empty: string;
  /** What follows from the emptiness, under the empty wording. */
  consequence?: string;
  /** Explains a present value; under it. */
  note?: string;
  /** The value is a link to this registry address (the site of today's assignment). */
  href?: string;
  /** The value is drawn as a red badge (an unpaid debt). */
  alarm?: true;
}

function present(text: string | null | undefined): text is string {
  return text !== undefined && text !== null && text.trim() !== '';
}

/** "Кто это": birth date (only when the role sees it), telephones, city and personnel number. */
export function whoRows(employee: EmployeeOut): FieldRowModel[] {
  const rows: FieldRowModel[] = [];
  if (hasField(employee, 'birth_date')) {
    rows.push({
      label: 'Дата рождения',
      value: present(employee.birth_date) ? formatDateOnly(employee.birth_date) : null,
      empty: 'не заполнена',
    });
  }
  rows.push({
    label: 'Телефон',
    value: present(employee.phone_normalized) ? formatPhone(employee.phone_normalized) : null,
    empty: 'не указан',
    consequence: 'связаться с человеком можно только через объект',
  });
  // A second telephone is a rarity; a row saying that it is missing would only be noise.
  if (present(employee.phone_extra)) {
    rows.push({
      label: 'Дополнительный телефон',
      value: formatPhone(employee.phone_extra),
      empty: NOT_FILLED,
    });
  }
  rows.push({ label: 'Город', value: present(employee.city) ? employee.city : null, empty: 'не указан' });
  rows.push({
    label: 'Табельный номер',
    value: present(employee.personnel_no) ? employee.personnel_no : null,
    empty: 'не присвоен',
    consequence: 'в ведомость человек попадёт по фамилии',
  });
  return rows;
}

/**
 * "Как оформлен и где работает". The name and the status are in the card's header and are not repeated, except
 * the fact of dismissal with its date. `siteHref` makes the link of the site row.
 */
export function employmentRows(employee: EmployeeOut, siteHref: (siteId: string) => string): FieldRowModel[] {
  const rows: FieldRowModel[] = [];
  if (employee.status === 'fired') {
    rows.push({
      label: 'Статус занятости',
      value: statusTitle(employee.status),
      empty: NOT_FILLED,
      note: firedNote(employee.fired_at),
    });
  }
  rows.push({
    label: 'Тип оформления',
    value: present(employee.employment_type_title) ? employee.employment_type_title : null,
    empty: 'не проставлен',
    consequence: 'человек не попадёт ни в одно представление по оформлению',
  });
  rows.push({
    label: 'Дата приёма',
    value: present(employee.hired_at) ? formatDateOnly(employee.hired_at) : null,
    empty: 'не заполнена',
    consequence: 'стаж и первая вахта считаться не будут',
  });
  const site =
    present(employee.site_id) && present(employee.site_name)
      ? { id: employee.site_id, name: employee.site_name }
      : null;
  rows.push({
    label: 'Объект',
    value: site === null ? null : site.name,
    empty: 'назначения на сегодня нет',
    consequence: 'человек числится, но не стоит ни на одном посту',
    ...(site === null ? {} : { href: siteHref(site.id) }),
    ...(site !== null && present(employee.region) ? { note: `регион объекта: ${employee.region}` } : {}),
  });
  rows.push({
    label: 'Разряд',
    value: employee.guard_category === null ? null : guardCategoryTitle(employee.guard_category),
    empty: 'нет действующего удостоверения',
    consequence: 'на посты с требованием разряда не поставить',
  });
  return rows;
}

/** "Деньги и обязательства": whether he owes, and whether the once-only ticket compensation is spent. */
export function moneyRows(employee: EmployeeOut): FieldRowModel[] {
  return [
    {
      label: 'Непогашенный долг',
      value: employee.has_debt ? 'есть' : 'нет',
      empty: NOT_FILLED,
      ...(employee.has_debt ? { alarm: true as const } : {}),
      note: employee.has_debt
        ? 'увольнение с непогашенным долгом требует решения руководства — долг не исчезает вместе с человеком'
        : 'на человеке нет активных долгов: билеты, обучение, форма и удостоверение закрыты',
    },
    {
      label: 'Компенсация билета',
      value: employee.ticket_compensation_used ? 'уже использована' : 'не использована',
      empty: NOT_FILLED,
      note: 'компенсация билета положена один раз',
    },
  ];
}
