// The field rows of a document and of an assignment on the card, as data, by the same row rule as the
// overview: an empty value says what is missing and what follows from it, and a key the role may not see
// (the hourly rate for roles without pay) gives no row.

import { formatRateRubles } from '@/shared/money/format';
import { guardCategoryTitle, rateModeTitle } from '@/shared/people/dictionaries';
import type { AssignmentOut, DocumentOut } from '@/shared/people/types';
import { formatDateOnly } from '@/shared/time/format';

import { assignmentPeriod, hasField, tariffSource } from '../model/rules';
import { NOT_FILLED, type FieldRowModel } from './overview-rows';

function present(text: string | null | undefined): text is string {
  return text !== undefined && text !== null && text.trim() !== '';
}

export function documentRows(document: DocumentOut): FieldRowModel[] {
  const rows: FieldRowModel[] = [
    {
      label: 'Номер',
      value: present(document.number_last4) ? `…${document.number_last4}` : null,
      empty: 'номер не заведён: сверить документ глазами не по чему',
    },
    { label: 'Кем выдан', value: present(document.issued_by) ? document.issued_by : null, empty: NOT_FILLED },
    {
      label: 'Дата выдачи',
      value: present(document.issued_at) ? formatDateOnly(document.issued_at) : null,
      empty: 'не заполнена',
    },
    {
      label: 'Действует до',
      value: present(document.expires_at) ? formatDateOnly(document.expires_at) : null,
      empty: 'срок не указан: система не предупредит, когда документ истечёт',
    },
  ];
  if (document.guard_category !== null) {
    rows.push({
      label: 'Разряд',
      value: guardCategoryTitle(document.guard_category),
      empty: NOT_FILLED,
      note: 'разряд из удостоверения ограничивает, на какие посты человека можно ставить',
    });
  }
  return rows;
}

/**
 * The rate is shown in whole roubles only: the pay sheet accrues from the source pair (amount and norm), and a
 * shown fraction of the derived rate would not reconcile with it.
 */
export function assignmentRows(assignment: AssignmentOut): FieldRowModel[] {
  const rows: FieldRowModel[] = [
    {
      label: 'Период',
      value: assignmentPeriod(assignment),
      empty: NOT_FILLED,
      ...(assignment.date_to === null
        ? { note: 'назначение считается живым, пока у него нет последнего дня' }
        : {}),
    },
    {
      label: 'Тариф',
      value: rateModeTitle(assignment.rate_mode),
      empty: NOT_FILLED,
      note: tariffSource(assignment),
    },
  ];
  if (hasField(assignment, 'hourly_rate')) {
    const rate = assignment.hourly_rate;
    rows.push({
      label: 'Ставка в час',
      value: present(rate) ? formatRateRubles(rate) : null,
      empty: 'ставка не посчитана: не хватает исходных данных тарифа',
      note: 'показана целым рублём; начисление считается от исходной пары, а не от ставки',
    });
  }
  return rows;
}
