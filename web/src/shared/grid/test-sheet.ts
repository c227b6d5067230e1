// A small pay-sheet-like catalogue for the grid's own tests (and the rules the grid's test page borrows): a pinned
// name column that opens the person, hours the server computes, two amounts typed in, a column of a closed period,
// and a total.

import { formatKopecks } from '@/shared/money/format';
import { parseRublesToKopecks } from '@/shared/money/parse';

import type { CellState, GridColumn } from './types';

export interface TestPerson {
  id: string;
  name: string;
  hours: string;
  bonus: number;
  fine: number;
}

export const PEOPLE: readonly TestPerson[] = [
  { id: 'p1', name: 'Антонов Пётр', hours: '168', bonus: 500_000, fine: 0 },
  { id: 'p2', name: 'Борисова Анна', hours: '120.5', bonus: 0, fine: 100_000 },
  { id: 'p3', name: 'Власов Игорь', hours: '0', bonus: 2_593_400, fine: 0 },
  { id: 'p4', name: 'Григорьев Олег', hours: '96', bonus: 150_050, fine: 25_000 },
];

export const CLOSED_REASON = 'Период закрыт.';
export const NAME_REASON = 'Фамилия правится в карточке человека.';

/** Roubles without grouping, as a person would type them back: 2 593 400 kopecks → "25934", 150 050 → "1500,50". */
export function editableRubles(kopecks: number): string {
  if (kopecks === 0) return '';
  return formatKopecks(kopecks).replaceAll('\u00A0', '').replace(/,00$/, '');
}

function amount(kopecks: number): CellState {
  return {
    text: kopecks === 0 ? '' : formatKopecks(kopecks),
    raw: editableRubles(kopecks),
    behaviour: 'input',
  };
}

export const COLUMNS: readonly GridColumn<TestPerson>[] = [
  {
    id: 'employee',
    title: 'Фамилия и имя',
    width: 216,
    sticky: true,
    always: true,
    align: 'left',
    cell: (person) => ({
      text: person.name,
      behaviour: 'linked',
      reason: NAME_REASON,
      source: { panel: 'sheet-person', id: person.id },
    }),
  },
  {
    id: 'hours',
    title: 'Часы',
    subtitle: 'факт по табелю',
    hint: 'Факт часов по табелю за период.',
    width: 84,
    align: 'right',
    cell: (person) => ({ text: person.hours, behaviour: 'computed' }),
  },
  {
    id: 'bonus',
    title: 'Премия',
    width: 120,
    align: 'right',
    cell: (person) => amount(person.bonus),
    footer: (rows) => ({
      text: formatKopecks(rows.reduce((sum, person) => sum + person.bonus, 0)),
      behaviour: 'computed',
    }),
  },
  { id: 'fine', title: 'Штраф', width: 116, align: 'right', cell: (person) => amount(person.fine) },
  {
    id: 'closed',
    title: 'Прошлый месяц',
    width: 120,
    align: 'right',
    cell: () => ({ text: '0,00', behaviour: 'blocked', reason: CLOSED_REASON }),
  },
  {
    id: 'total',
    title: 'Итого',
    width: 144,
    align: 'right',
    always: true,
    cell: (person) => ({ text: formatKopecks(person.bonus - person.fine), behaviour: 'computed' }),
  },
];

/** The sheet's rule for typed and pasted amounts: empty clears, anything else must read as roubles. */
export function validateAmount(value: string): string | null {
  if (value === '') return null;
  return parseRublesToKopecks(value).ok ? null : 'Сумма не разобралась.';
}
