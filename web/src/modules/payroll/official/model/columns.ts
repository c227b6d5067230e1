// The official grid's columns and the rule of each cell. Footers add the rows SHOWN (kopecks, exactly); the
// period's own totals stand above the grid. The name and state cells carry controls the screen draws, so the
// catalogue takes them as functions and stays free of any screen state.

import type { ReactNode } from 'react';

import type { CellState, GridColumn } from '@/shared/grid/types';
import { formatKopecks } from '@/shared/money/format';
import { formatPercent } from '@/shared/official/percent';
import { editableRubles, type EditableField } from '@/shared/official/row-body';
import { trancheCell, type TrancheSlot } from '@/shared/official/tranche-cell';
import type { OfficialRowOut } from '@/shared/official/types';
import { PAYROLL_PANELS } from '../../model/route';

export const EDIT_REASON_DEFAULT = 'Вести официальный контур может финансовый отдел или администратор.';
export const CARRIED_PERCENT_REASON =
  'У перенесённой строки процента нет: удержание уже применили в том периоде, где деньги начислялись. Применить его второй раз значит отнять их дважды.';
export const NO_WRIT_REASON =
  'Удержания нет: процент по исполнительному документу не задан. Это посчитанный ноль, а не пустая ячейка.';
export const PAYABLE_REASON =
  'Полная официальная сумма минус удержание по исполнительному документу. Это и есть «Всего к выдаче официально».';
export const PAID_REASON = 'Сумма траншей с проставленной датой выплаты. Заведённые без даты сюда не входят.';
export const PLANNED_REASON =
  'Заведено траншами, но не выплачено. Остаток эта сумма НЕ уменьшает: пока деньги не выданы, человеку должны столько же.';
export const CARRIED_REASON =
  'Ушло переносом в следующий период при закрытии. Остаток эта сумма гасит, но выплатой не является.';
export const OVERPAID_REASON =
  'Отрицательный остаток — это переплата: выдали больше, чем начислено. Переносом она не является, разбирается вручную.';
export const STATE_REASON =
  'Состояние берётся из справочника. У заказчика это цвет заливки ячейки: не отбирается, не суммируется и теряется при копировании — здесь по нему отбирается список.';
export const REFUSED_NOTE_REASON = 'Основание отказа от переноса правкой не меняется: оно записано в журнал.';
export const NAME_REASON =
  'Транши, исполнительные документы и отказ от переноса — в панели строки. Сама фамилия правится в карточке человека.';

/** The columns a person types into, by code. */
export const TYPED_COLUMNS: Readonly<Record<string, EditableField>> = {
  gross: 'gross',
  percent: 'percent',
  note: 'note',
};

export interface OfficialColumnsInput {
  editable: boolean;
  /** Why cells are blocked when not editable. */
  reason: string;
  weeks: readonly number[];
  /** The period's carried-out total: the column shows only when something was carried. */
  carriedOut: number;
  /** A filter or search is on: the footer says it sums the shown rows. */
  filtered: boolean;
  nameControl: (row: OfficialRowOut) => ReactNode;
  stateControl: (row: OfficialRowOut) => ReactNode;
}

const MUTED = 'official-cell--muted';
const WARNING = 'official-cell--warning';
const STRUCK = 'official-cell--struck';
const MEDIUM = 'official-cell--medium';
const GREY = 'official-cell--zero';

function sum(rows: readonly OfficialRowOut[], pick: (row: OfficialRowOut) => number): number {
  let total = 0;
  for (const row of rows) total += pick(row);
  return total;
}

function moneyFooter(pick: (row: OfficialRowOut) => number) {
  return (rows: readonly OfficialRowOut[]): CellState => ({
    text: formatKopecks(sum(rows, pick)),
    behaviour: 'computed',
  });
}

function computed(text: string, reason: string, className?: string): CellState {
  return className === undefined
    ? { text, behaviour: 'computed', reason }
    : { text, behaviour: 'computed', reason, className };
}

function rowSource(row: OfficialRowOut, focus: string) {
  return { panel: PAYROLL_PANELS.officialRow, id: row.id, focus };
}

export function nameReason(row: OfficialRowOut): string {
  if (!row.is_carried_in) return NAME_REASON;
  return `Строка перенесена из периода ${row.carried_from_title ?? 'прошлого периода'}. ${NAME_REASON}`;
}

export function writReason(row: OfficialRowOut): string {
  if (row.writ_percent === null) return NO_WRIT_REASON;
  return `Считается движком: ${formatKopecks(row.gross_official)} × ${formatPercent(row.writ_percent)}, округление вверх с половины копейки.`;
}

export function balanceReason(row: OfficialRowOut): string {
  if (row.balance < 0) return OVERPAID_REASON;
  const base = 'К выдаче минус выплаченное минус перенесённое.';
  return row.planned > 0
    ? `${base} Из них ${formatKopecks(row.planned)} уже заведено траншем, но не выплачено.`
    : base;
}

const TRANCHE_CLASS = {
  plain: undefined,
  muted: MUTED,
  warning: WARNING,
  struck: `${STRUCK} ${MUTED}`,
} as const;

function trancheColumn(
  id: string,
  title: string,
  subtitle: string | undefined,
  width: number,
  slot: TrancheSlot,
) {
  const column: GridColumn<OfficialRowOut> = {
    id,
    title,
    width,
    align: 'right',
    cell: (row) => {
      const cell = trancheCell(row, slot);
      const className = TRANCHE_CLASS[cell.tone];
      return {
        text: cell.text,
        behaviour: 'linked',
        reason: cell.reason,
        source: rowSource(row, id),
        ...(className === undefined ? {} : { className }),
      };
    },
    footer: moneyFooter((row) => trancheCell(row, slot).total ?? 0),
  };
  if (subtitle !== undefined) column.subtitle = subtitle;
  return column;
}

export function officialColumns(input: OfficialColumnsInput): GridColumn<OfficialRowOut>[] {
  const { editable, reason } = input;
  const blocked = (text: string): CellState => ({ text, behaviour: 'blocked', reason });

  const columns: GridColumn<OfficialRowOut>[] = [
    {
      id: 'employee',
      title: 'Фамилия и имя',
      width: 210,
      sticky: true,
      always: true,
      align: 'left',
      cell: (row) => ({
        text: row.employee_name,
        render: input.nameControl(row),
        behaviour: 'linked',
        reason: nameReason(row),
        source: rowSource(row, 'employee'),
      }),
      footer: () => ({
        text: input.filtered ? 'Итого по показанным строкам' : 'Итого по периоду',
        behaviour: 'computed',
      }),
    },
    {
      id: 'gross',
      title: 'Полная официальная',
      subtitle: 'до удержания',
      width: 140,
      align: 'right',
      cell: (row) =>
        editable
          ? {
              text: formatKopecks(row.gross_official),
              raw: editableRubles(row.gross_official),
              behaviour: 'input',
            }
          : blocked(formatKopecks(row.gross_official)),
      footer: moneyFooter((row) => row.gross_official),
    },
    {
      id: 'percent',
      title: 'Процент',
      subtitle: 'исп. документ',
      width: 104,
      align: 'right',
      cell: (row) => {
        if (row.is_carried_in) return { text: '—', behaviour: 'blocked', reason: CARRIED_PERCENT_REASON };
        const text = formatPercent(row.writ_percent);
        return editable ? { text, raw: row.writ_percent ?? '', behaviour: 'input' } : blocked(text);
      },
    },
    {
      id: 'writ',
      title: 'Удержано',
      subtitle: 'по документу',
      width: 130,
      align: 'right',
      cell: (row) =>
        computed(
          formatKopecks(row.writ_amount),
          writReason(row),
          row.writ_percent === null ? GREY : undefined,
        ),
      footer: moneyFooter((row) => row.writ_amount),
    },
    {
      id: 'payable',
      title: 'К выдаче',
      subtitle: 'официально',
      width: 130,
      align: 'right',
      cell: (row) => computed(formatKopecks(row.payable), PAYABLE_REASON, MEDIUM),
      footer: moneyFooter((row) => row.payable),
    },
    trancheColumn('main', 'Основная выплата', '15-30 числа', 140, { kind: 'main' }),
    ...input.weeks.map((week) =>
      trancheColumn(`week-${week}`, `Неделя ${week}`, undefined, 108, { kind: 'weekly', week }),
    ),
    {
      id: 'paid',
      title: 'Выплачено',
      subtitle: 'с датой',
      width: 130,
      align: 'right',
      cell: (row) => computed(formatKopecks(row.paid), PAID_REASON),
      footer: moneyFooter((row) => row.paid),
    },
    {
      id: 'planned',
      title: 'Заведено',
      subtitle: 'ещё не выдано',
      width: 130,
      align: 'right',
      cell: (row) =>
        computed(formatKopecks(row.planned), PLANNED_REASON, row.planned !== 0 ? MUTED : undefined),
      footer: moneyFooter((row) => row.planned),
    },
  ];
  if (input.carriedOut !== 0) {
    columns.push({
      id: 'carried',
      title: 'Перенесено',
      subtitle: 'в следующий',
      width: 130,
      align: 'right',
      cell: (row) => computed(formatKopecks(row.carried_out), CARRIED_REASON),
      footer: moneyFooter((row) => row.carried_out),
    });
  }
  columns.push(
    {
      id: 'balance',
      title: 'Остаток',
      subtitle: 'к выдаче',
      width: 140,
      align: 'right',
      cell: (row) =>
        computed(
          formatKopecks(row.balance),
          balanceReason(row),
          row.balance < 0 ? `${MEDIUM} ${WARNING}` : MEDIUM,
        ),
      footer: (rows) => {
        const total = sum(rows, (row) => row.balance);
        return total < 0
          ? { text: formatKopecks(total), behaviour: 'computed', className: WARNING }
          : { text: formatKopecks(total), behaviour: 'computed' };
      },
    },
    {
      id: 'state',
      title: 'Состояние',
      subtitle: 'справочник',
      width: 200,
      align: 'left',
      cell: (row) =>
        editable
          ? {
              text: row.state_title,
              render: input.stateControl(row),
              behaviour: 'linked',
              reason: STATE_REASON,
            }
          : blocked(row.state_title),
    },
    {
      id: 'note',
      title: 'Заметка',
      width: 220,
      align: 'left',
      cell: (row) => {
        if (row.carry_refused_basis !== null) {
          return {
            text: `Перенос отменён: ${row.carry_refused_basis}`,
            behaviour: 'blocked',
            reason: REFUSED_NOTE_REASON,
            className: WARNING,
          };
        }
        const text = row.note ?? '';
        return editable ? { text, raw: text, behaviour: 'input' } : blocked(text);
      },
    },
  );
  return columns;
}
