import { countLabel, type PluralForms } from '@/shared/text/plural';

import { cellValue } from './cell';
import { parseClipboard } from './clipboard';
import type { GridColumn, GridRange, GridValidate, PasteRejection, PastePlan, PastedValue } from './types';

export const TOO_MANY_ROWS = 'строк в буфере больше, чем строк в таблице';
export const TOO_MANY_COLUMNS = 'колонок в буфере больше, чем колонок в таблице';
export const NOT_EDITABLE = 'править нельзя';
export const NOT_TYPED_IN = 'колонка считается, а не вводится';

const VALUE_FORMS: PluralForms = ['значение', 'значения', 'значений'];

export interface PasteInput<Row> {
  /** Clipboard text, or a ready matrix (fill-down: a matrix keeps empty trailing values that text would lose). */
  source: string | readonly (readonly string[])[];
  rows: readonly Row[];
  /** The visible columns. */
  columns: readonly GridColumn<Row>[];
  /** Where the first value goes: the top-left corner of the selection. */
  startRow: number;
  startColumn: number;
  validate?: GridValidate | undefined;
}

/**
 * "Ляжет 12 значений, отклонено 3: Период закрыт. (2); колонка считается, а не вводится (1)." — what the person
 * reads before deciding to apply a paste.
 */
export function pasteSummary(acceptedCount: number, rejected: readonly PasteRejection[]): string {
  const head = `Ляжет ${countLabel(acceptedCount, VALUE_FORMS)}`;
  if (rejected.length === 0) return `${head}.`;
  const rejectedCount = rejected.reduce((sum, rejection) => sum + rejection.count, 0);
  const reasons = rejected.map(({ reason, count }) => `${reason} (${count})`).join('; ');
  return `${head}, отклонено ${rejectedCount}: ${reasons}.`;
}

/**
 * Decides, value by value, what a paste would write and what it would refuse and why. Nothing is applied here or
 * anywhere in the grid: the plan goes to the screen, which shows the summary and applies on confirmation.
 */
export function planPaste<Row>(input: PasteInput<Row>): PastePlan<Row> {
  const { rows, columns, startRow, startColumn, validate } = input;
  const matrix = typeof input.source === 'string' ? parseClipboard(input.source) : input.source;

  const accepted: PastedValue<Row>[] = [];
  // Insertion order of a Map is the order each reason first occurred.
  const rejectedBy = new Map<string, number>();
  const reject = (reason: string, count = 1) => {
    rejectedBy.set(reason, (rejectedBy.get(reason) ?? 0) + count);
  };

  matrix.forEach((values, i) => {
    const rowIndex = startRow + i;
    if (rowIndex >= rows.length) {
      if (values.length > 0) reject(TOO_MANY_ROWS, values.length);
      return;
    }
    const row = rows[rowIndex] as Row;
    values.forEach((pasted, j) => {
      const column = columns[startColumn + j];
      if (column === undefined) {
        reject(TOO_MANY_COLUMNS);
        return;
      }
      const cell = column.cell(row);
      if (cell.behaviour !== 'input') {
        const own = cell.reason !== undefined && cell.reason !== '' ? cell.reason : undefined;
        reject(own ?? (cell.behaviour === 'blocked' ? NOT_EDITABLE : NOT_TYPED_IN));
        return;
      }
      const value = pasted.trim();
      const rejection = validate?.(value, cell, column.id);
      if (rejection !== null && rejection !== undefined && rejection !== '') {
        reject(rejection);
        return;
      }
      accepted.push({ row, rowIndex, columnId: column.id, value });
    });
  });

  const rejected = [...rejectedBy].map(([reason, count]) => ({ reason, count }));
  return { accepted, rejected, summary: pasteSummary(accepted.length, rejected) };
}

/**
 * Fill-down as a paste: the top row of the selection (the person may have dragged from the bottom up) repeated
 * over every selected row, the top one included, planned from the selection's top-left corner.
 */
export function planFillDown<Row>(
  rows: readonly Row[],
  columns: readonly GridColumn<Row>[],
  range: GridRange,
  validate?: GridValidate,
): PastePlan<Row> {
  const top = rows[range.fromRow];
  const pattern: string[] = [];
  if (top !== undefined) {
    for (let columnIndex = range.fromColumn; columnIndex <= range.toColumn; columnIndex += 1) {
      const column = columns[columnIndex];
      if (column !== undefined) pattern.push(cellValue(column.cell(top)));
    }
  }
  const matrix = Array.from({ length: range.toRow - range.fromRow + 1 }, () => pattern);
  return planPaste({
    source: matrix,
    rows,
    columns,
    startRow: range.fromRow,
    startColumn: range.fromColumn,
    validate,
  });
}
