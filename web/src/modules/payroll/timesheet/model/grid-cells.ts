// The timesheet grid's cell rules as pure functions: which days exist for an assignment, what a day cell shows,
// the footers and the weekday captions. The grid component only wires these into columns.

import { HoursTotal, formatHours, sumHours } from '@/shared/hours/format';
import { ABSENT } from '@/shared/text/typography';

import type { CellOut, EntryMode, GridOut, GridRowOut } from '../types';
import { MARK_LETTERS } from './hours-input';

/** "15.08" of "2026-08-15": read from the text, never through a date object and its time zone. */
function dayMonth(date: string): string {
  return `${date.slice(8, 10)}.${date.slice(5, 7)}`;
}

/**
 * Why a day does not exist for an assignment, or null when it does. Date texts compare as text: the four-digit
 * year, month and day order them the way the calendar does.
 */
export function missingDayReason(
  row: Pick<GridRowOut, 'date_from' | 'date_to'>,
  date: string,
): string | null {
  if (date < row.date_from) {
    return `Человек заступил ${dayMonth(row.date_from)}: раньше его на объекте не было.`;
  }
  if (row.date_to !== null && date > row.date_to) {
    return `Человек уехал ${dayMonth(row.date_to)}: позже его на объекте не было.`;
  }
  return null;
}

// Rows are looked up day by day for every drawn cell; an index per row keeps that from scanning the list.
const cellIndex = new WeakMap<GridRowOut, Map<string, CellOut>>();

/** The day cell of a row (not the month-total one), or undefined when the day has none. */
export function dayCell(row: GridRowOut, date: string): CellOut | undefined {
  let index = cellIndex.get(row);
  if (index === undefined) {
    index = new Map();
    for (const cell of row.cells) if (!cell.is_month_total) index.set(cell.work_date, cell);
    cellIndex.set(row, index);
  }
  return index.get(date);
}

export type DayShown =
  | { kind: 'none'; text: '' }
  | { kind: 'mark'; text: string }
  | { kind: 'hours'; text: string }
  | { kind: 'plan'; text: string };

/**
 * What a day cell shows: the mark's letter for a non-worked mark, the recorded hours, else the planned hours
 * (pale while editable, so a generated month never reads as worked), else nothing.
 */
export function dayShown(cell: CellOut | undefined): DayShown {
  if (cell === undefined) return { kind: 'none', text: '' };
  if (cell.mark !== 'worked') return { kind: 'mark', text: MARK_LETTERS[cell.mark] };
  if (cell.hours !== null) return { kind: 'hours', text: formatHours(cell.hours) };
  if (cell.planned_hours !== null) return { kind: 'plan', text: formatHours(cell.planned_hours) };
  return { kind: 'none', text: '' };
}

/** The value a person edits in a day cell: the recorded hours as typed ("7,5"), or nothing. */
export function dayRaw(cell: CellOut | undefined): string {
  return cell?.hours === null || cell?.hours === undefined ? '' : cell.hours.replace('.', ',');
}

/**
 * A footer's figure: the values that exist, summed exactly; "—" when there are none, since "0" would claim that
 * everyone came and worked zero hours.
 */
export function footerHours(values: readonly (string | null)[]): string {
  const present = values.filter((value): value is string => value !== null);
  return present.length === 0 ? ABSENT : formatHours(sumHours(present));
}

// Every day's recorded hours, summed in one pass over the rows and kept per rows array: the grid asks for the
// footers column by column, and a pass per day would read a site's whole month once for each of its days.
const hoursByDay = new WeakMap<readonly GridRowOut[], Map<string, HoursTotal>>();

function recordedHoursByDay(rows: readonly GridRowOut[]): Map<string, HoursTotal> {
  let byDay = hoursByDay.get(rows);
  if (byDay === undefined) {
    byDay = new Map();
    for (const row of rows) {
      for (const cell of row.cells) {
        if (cell.is_month_total || cell.hours === null) continue;
        let total = byDay.get(cell.work_date);
        if (total === undefined) {
          total = new HoursTotal();
          byDay.set(cell.work_date, total);
        }
        total.add(cell.hours);
      }
    }
    hoursByDay.set(rows, byDay);
  }
  return byDay;
}

/** A day's footer: "—" when nobody has hours recorded that day. */
export function dayFooter(rows: readonly GridRowOut[], date: string): string {
  const total = recordedHoursByDay(rows).get(date);
  return total === undefined ? ABSENT : formatHours(total.total());
}

export function monthTotalFooter(rows: readonly GridRowOut[]): string {
  return footerHours(rows.map((row) => row.month_total_hours));
}

/** The "Итог" column: the rows' totals, counted only for rows where some hours were recorded. */
export function totalFooter(rows: readonly GridRowOut[]): string {
  return footerHours(
    rows.map((row) => (row.cells.some((cell) => cell.hours !== null) ? row.total_hours : null)),
  );
}

const WEEKDAYS = ['вс', 'пн', 'вт', 'ср', 'чт', 'пт', 'сб'] as const;

/** The local calendar's day of the week of a date text, 0 for Sunday. */
function weekdayIndex(date: string): number {
  // A local date built from its parts is that calendar day in every time zone; "2026-08-15" given to the Date
  // parser would be midnight UTC, which west of Greenwich is the evening before.
  return new Date(Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1, Number(date.slice(8, 10))).getDay();
}

export function weekdayCaption(date: string): string {
  return WEEKDAYS[weekdayIndex(date)] ?? '';
}

export function isWeekend(date: string): boolean {
  const day = weekdayIndex(date);
  return day === 0 || day === 6;
}

/** The day-of-month caption of a column: "1" … "31". */
export function dayCaption(date: string): string {
  return String(Number(date.slice(8, 10)));
}

/**
 * How many recorded values a switch to `target` erases: to the month total, the day cells with recorded hours;
 * to shifts, the rows with a month total.
 */
export function eraseCount(grid: Pick<GridOut, 'rows'>, target: EntryMode): number {
  if (target === 'month_total') {
    let count = 0;
    for (const row of grid.rows) {
      for (const cell of row.cells) if (!cell.is_month_total && cell.hours !== null) count += 1;
    }
    return count;
  }
  return grid.rows.filter((row) => row.month_total_hours !== null).length;
}
