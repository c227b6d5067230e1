// A generated pay sheet for the grid's test page: the pinned name column, the post, hours, rate and accrual the
// server would compute, amounts typed in, one column of a closed period, and the total. Amounts are whole kopecks
// from a fixed seed, so every run draws the same sheet.

import type { CellState, GridColumn } from '@/shared/grid/types';
import { editableRubles } from '@/shared/grid/test-sheet';
import { formatHours } from '@/shared/hours/format';
import { formatKopecks, formatRateWholeRubles } from '@/shared/money/format';

export interface SheetRow {
  id: string;
  name: string;
  post: string;
  hours: string;
  rate: string;
  accrued: number;
  /** Typed amounts by column code, kopecks. */
  amounts: Readonly<Record<string, number>>;
}

export const CLOSED_REASON = 'Период закрыт.';

const SURNAMES = ['Антонов', 'Борисов', 'Васильев', 'Григорьев', 'Дмитриев', 'Егоров', 'Жуков', 'Зайцев'];
const NAMES = ['Пётр', 'Игорь', 'Олег', 'Сергей', 'Андрей', 'Михаил', 'Николай'];
const POSTS = ['КПП-1', 'Склад', 'Проходная', 'Парковка', 'Офис', 'Ворота №2'];

/** A fixed-seed generator (mulberry32, integer arithmetic only), so the benchmark and the end-to-end check see one sheet. */
function random(seed: number) {
  let state = seed >>> 0;
  return (limit: number) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), state | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return ((mixed ^ (mixed >>> 14)) >>> 0) % limit;
  };
}

function amountCell(kopecks: number): CellState {
  return {
    text: kopecks === 0 ? '' : formatKopecks(kopecks),
    raw: editableRubles(kopecks),
    behaviour: 'input',
  };
}

function sum(rows: readonly SheetRow[], value: (row: SheetRow) => number): CellState {
  let total = 0;
  for (const row of rows) total += value(row);
  return { text: formatKopecks(total), behaviour: 'computed' };
}

function totalOf(row: SheetRow): number {
  let total = row.accrued;
  for (const kopecks of Object.values(row.amounts)) total += kopecks;
  return total;
}

export function inputColumnId(index: number): string {
  return `bonus_${String(index + 1)}`;
}

/**
 * The catalogue for a sheet of `columnCount` columns: 2 fixed, hours, rate, accrual, the typed amounts, the closed
 * column and the total. The closed column stands after the first two typed amounts, so a rectangle across the
 * typed amounts meets it.
 */
export function sheetColumns(columnCount: number): GridColumn<SheetRow>[] {
  const inputs = Math.max(columnCount - 7, 2);
  const typed = Array.from({ length: inputs }, (_, index): GridColumn<SheetRow> => {
    const id = inputColumnId(index);
    return {
      id,
      title: `Премия ${String(index + 1)}`,
      subtitle: 'вводится',
      width: 120,
      align: 'right',
      cell: (row) => amountCell(row.amounts[id] ?? 0),
      footer: (rows) => sum(rows, (row) => row.amounts[id] ?? 0),
    };
  });
  return [
    {
      id: 'employee',
      title: 'Фамилия и имя',
      width: 216,
      sticky: true,
      always: true,
      align: 'left',
      cell: (row) => ({
        text: row.name,
        behaviour: 'linked',
        reason: 'Сама фамилия правится в карточке.',
        source: { panel: 'sheet-person', id: row.id },
      }),
      footer: () => ({ text: 'Итого по ведомости', behaviour: 'computed' }),
    },
    {
      id: 'post',
      title: 'Пост',
      subtitle: 'тарифная строка',
      width: 148,
      always: true,
      align: 'left',
      cell: (row) => ({
        text: row.post,
        behaviour: 'linked',
        reason: 'Пост меняется переводом в карточке человека.',
      }),
    },
    {
      id: 'hours',
      title: 'Часы',
      subtitle: 'факт по табелю',
      hint: 'Факт часов по табелю за период. Правится в табеле, а не здесь.',
      width: 84,
      align: 'right',
      cell: (row) => ({ text: formatHours(row.hours), raw: row.hours, behaviour: 'computed' }),
    },
    {
      id: 'rate',
      title: 'Ставка',
      subtitle: '₽ в час, показ целым',
      width: 92,
      align: 'right',
      cell: (row) => ({ text: formatRateWholeRubles(row.rate), raw: row.rate, behaviour: 'computed' }),
    },
    {
      id: 'accrued',
      title: 'Начислено',
      subtitle: 'за период × часы ÷ норма',
      width: 132,
      align: 'right',
      cell: (row) => ({ text: formatKopecks(row.accrued), behaviour: 'computed' }),
      footer: (rows) => sum(rows, (row) => row.accrued),
    },
    ...typed.slice(0, 2),
    {
      id: 'closed',
      title: 'Прошлый месяц',
      subtitle: 'период закрыт',
      width: 124,
      align: 'right',
      cell: () => ({ text: '0,00', behaviour: 'blocked', reason: CLOSED_REASON }),
    },
    ...typed.slice(2),
    {
      id: 'total',
      title: 'Итого',
      subtitle: 'на карту',
      width: 144,
      always: true,
      align: 'right',
      cell: (row) => ({ text: formatKopecks(totalOf(row)), behaviour: 'computed' }),
      footer: (rows) => sum(rows, totalOf),
    },
  ];
}

export function sheetRows(rowCount: number, columnCount: number): SheetRow[] {
  const next = random(281);
  const inputs = Math.max(columnCount - 7, 2);
  return Array.from({ length: rowCount }, (_, index) => {
    const amounts: Record<string, number> = {};
    for (let column = 0; column < inputs; column += 1) {
      // About a third of typed cells are empty, as in a real sheet.
      const kopecks = next(3) === 0 ? 0 : (next(300) + 1) * 10_000 + next(2) * 50;
      amounts[inputColumnId(column)] = kopecks;
    }
    return {
      id: `row-${String(index + 1)}`,
      name: `${SURNAMES[next(SURNAMES.length)] ?? ''} ${NAMES[next(NAMES.length)] ?? ''} ${String(index + 1)}`,
      post: POSTS[next(POSTS.length)] ?? '',
      hours: String(next(200) + 24),
      rate: `${String(next(300) + 150)}.${String(next(1_000_000)).padStart(6, '0')}`,
      accrued: (next(80_000) + 20_000) * 100,
      amounts,
    };
  });
}
