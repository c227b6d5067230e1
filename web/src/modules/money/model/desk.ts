// Rules of the accountable desk: what a person's row says, the caption of the list and the threshold switch.
// The rows come in the server's order (by age, or by amount when asked) and are never re-sorted here; the client
// sums no kopecks and only decides which of the server's figures a row shows.

import { DAY_FORMS, levelTitle, PERSON_FORMS } from '@/shared/accountable/dictionaries';
import type { PersonOut, PersonsQuery } from '@/shared/accountable/types';
import type { ListResponse } from '@/shared/api/wire';
import { formatKopecks } from '@/shared/money/format';
import { countLabel } from '@/shared/text/plural';

export type RowTone = 'danger' | 'secondary' | 'normal';

export interface RowFlag {
  text: string;
  tone: RowTone;
}

export interface PersonRowLines {
  name: string;
  balance: string;
  /** Red belongs to the threshold; a negative balance alone is not coloured. */
  balanceRed: boolean;
  /** The level title and, when money hangs, for how long. */
  second: string;
  /** Right side of the second line, in this order. */
  flags: RowFlag[];
  /** Only when both baskets hold something. */
  breakdown: string | null;
  transit: string | null;
}

export function personRowLines(person: PersonOut): PersonRowLines {
  const { balance } = person;
  const days = person.oldest_unreported_days;
  // Zero days are not written: money issued today is not yet "not reported".
  const age = days !== null && days > 0 ? ` · не отчитывается ${countLabel(days, DAY_FORMS)}` : '';
  const flags: RowFlag[] = [];
  if (person.over_soft_limit && person.soft_limit !== null) {
    flags.push({ text: 'выше порога', tone: 'danger' });
  }
  if (person.soft_limit === null && balance.unconfirmed_balance > 0) {
    flags.push({ text: 'порог не задан', tone: 'secondary' });
  }
  if (balance.company_owes) flags.push({ text: 'компания должна', tone: 'normal' });
  return {
    name: person.employee_name,
    balance: formatKopecks(balance.unconfirmed_balance),
    balanceRed: person.over_soft_limit,
    second: levelTitle(person.level) + age,
    flags,
    breakdown:
      balance.under_review > 0 && balance.not_reported > 0
        ? `на рассмотрении ${formatKopecks(balance.under_review)} · не отчитано ${formatKopecks(balance.not_reported)}`
        : null,
    transit:
      balance.in_transit_out > 0
        ? `${formatKopecks(balance.in_transit_out)} в пути: передал, получатель ещё не подтвердил`
        : null,
  };
}

/** The rows the desk shows: the threshold switch narrows the server's rows, keeping their order. */
export function deskRows(rows: readonly PersonOut[], overOnly: boolean): PersonOut[] {
  return overOnly ? rows.filter((row) => row.over_soft_limit) : [...rows];
}

/**
 * "Подотчёт" while no data has ever arrived (a zero count during loading would be a lie), then the count: the
 * remaining rows under the threshold switch, otherwise the answer's total.
 */
export function deskCaption(data: ListResponse<PersonOut> | undefined, overOnly: boolean): string {
  if (data === undefined) return 'Подотчёт';
  const count = overOnly ? deskRows(data.items, true).length : data.total;
  return countLabel(count, PERSON_FORMS);
}

export const DESK_ORDER_CHOICES: readonly { value: NonNullable<PersonsQuery['order']>; label: string }[] = [
  { value: 'age', label: 'Кто дольше' },
  { value: 'amount', label: 'У кого больше' },
];

/** The order lesson makes sense only when there is something to order. */
export function orderHintApplies(rows: readonly PersonOut[]): boolean {
  return rows.length > 1;
}

export const DESK_TEXTS = {
  searchLabel: 'Поиск подотчётного лица по фамилии',
  searchPlaceholder: 'Фамилия',
  listLabel: 'Подотчётные лица',
  errorSubject: 'список людей с деньгами на руках',
  overSwitch: 'Только тех, кто выше своего порога',
  entityFilter: 'Юридическое лицо',
  entityNone: 'все',
  entityPlaceholder: 'все юридические лица',
  entityEmpty:
    'Юридических лиц в справочнике нет. Их заводит администратор в настройках — до этого отбирать не по чему.',
  narrowedEmptyTitle: 'Под этот отбор никого нет',
  narrowedEmptyText: 'Список пуст из-за отбора, а не потому, что денег ни на ком не висит.',
  clearSelection: 'Снять отбор',
  emptyTitle: 'Денег под отчётом ни на ком нет',
  emptyText:
    'Все отчитались либо выдач ещё не было. Строка появится, как только финотдел оформит первую выдачу.',
} as const;
