// The timesheet's columns on the shared grid, with no template: name and post, then either the month total or
// one column per day and the row total.

import type { CellState, GridColumn } from '@/shared/grid/types';
import { formatHours } from '@/shared/hours/format';

import type { EntryMode, GridRowOut } from '../types';
import {
  dayCaption,
  dayCell,
  dayFooter,
  dayRaw,
  dayShown,
  isWeekend,
  missingDayReason,
  monthTotalFooter,
  totalFooter,
  weekdayCaption,
} from './grid-cells';
import { EMPLOYEE_LINKED, POST_LINKED } from './rules';

export const MONTH_TOTAL_COLUMN = 'month-total';

/** Whether the cells take typing, and the one reason given everywhere when they do not. */
export interface ColumnRights {
  editable: boolean;
  reason: string | null;
}

function computed(text: string, className?: string): CellState {
  return { text, behaviour: 'computed', ...(className === undefined ? {} : { className }) };
}

function blocked(text: string, reason: string | null, className?: string): CellState {
  return {
    text,
    behaviour: 'blocked',
    ...(reason === null ? {} : { reason }),
    ...(className === undefined ? {} : { className }),
  };
}

function dayColumn(date: string, rights: ColumnRights): GridColumn<GridRowOut> {
  return {
    id: date,
    title: dayCaption(date),
    subtitle: weekdayCaption(date),
    width: 44,
    align: 'center',
    ...(isWeekend(date) ? { headClassName: 'timesheet-weekend' } : {}),
    cell: (row) => {
      const missing = missingDayReason(row, date);
      if (missing !== null) return blocked('', missing, 'timesheet-day--missing');
      const cell = dayCell(row, date);
      const shown = dayShown(cell);
      const mark = shown.kind === 'mark' ? 'timesheet-day--mark' : undefined;
      if (!rights.editable) return blocked(shown.text, rights.reason, mark);
      // The plan is pale until a fact is recorded, so a generated month never reads as worked.
      const className = mark ?? (shown.kind === 'plan' ? 'timesheet-day--plan' : undefined);
      return {
        text: shown.text,
        raw: dayRaw(cell),
        behaviour: 'input',
        ...(className === undefined ? {} : { className }),
      };
    },
    footer: (rows) => computed(dayFooter(rows, date)),
  };
}

export function timesheetColumns(
  mode: EntryMode,
  days: readonly string[],
  rights: ColumnRights,
): GridColumn<GridRowOut>[] {
  const columns: GridColumn<GridRowOut>[] = [
    {
      id: 'employee',
      title: 'Фамилия и имя',
      width: 190,
      sticky: true,
      always: true,
      align: 'left',
      cell: (row) => ({ text: row.employee_name, behaviour: 'linked', reason: EMPLOYEE_LINKED }),
      footer: () => computed('Итого по объекту'),
    },
    {
      id: 'post',
      title: 'Пост',
      width: 120,
      align: 'left',
      cell: (row) => ({ text: row.post_name, behaviour: 'linked', reason: POST_LINKED }),
    },
  ];
  if (mode === 'month_total') {
    columns.push({
      id: MONTH_TOTAL_COLUMN,
      title: 'Часов за месяц',
      subtitle: 'вводится',
      width: 140,
      align: 'right',
      cell: (row) => {
        const hours = row.month_total_hours;
        const text = hours === null ? '' : formatHours(hours);
        if (!rights.editable) return blocked(text, rights.reason);
        return { text, raw: hours === null ? '' : hours.replace('.', ','), behaviour: 'input' };
      },
      footer: (rows) => computed(monthTotalFooter(rows)),
    });
    return columns;
  }
  for (const date of days) columns.push(dayColumn(date, rights));
  columns.push({
    id: 'total',
    title: 'Итог',
    subtitle: 'часов',
    width: 78,
    align: 'right',
    always: true,
    cell: (row) => computed(formatHours(row.total_hours), 'timesheet-total'),
    footer: (rows) => computed(totalFooter(rows), 'timesheet-total'),
  });
  return columns;
}
