import { cellValue } from './cell';
import type { GridColumn, GridRange } from './types';

const NEEDS_QUOTES = /[\t\n\r"]/;

function quoted(value: string): string {
  return NEEDS_QUOTES.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
}

/**
 * The range as tab-separated text for a spreadsheet program: cells joined by tabs, rows by line feeds, no line
 * feed at the end. A value with a tab, a line break or a double quote is quoted the way spreadsheets read it back.
 * Only visible columns are given, so a hidden column never reaches the clipboard.
 */
export function copyText<Row>(
  rows: readonly Row[],
  columns: readonly GridColumn<Row>[],
  range: GridRange,
): string {
  const lines: string[] = [];
  for (let rowIndex = range.fromRow; rowIndex <= range.toRow; rowIndex += 1) {
    if (rowIndex < 0 || rowIndex >= rows.length) continue;
    const row = rows[rowIndex] as Row;
    const values: string[] = [];
    for (let columnIndex = range.fromColumn; columnIndex <= range.toColumn; columnIndex += 1) {
      const column = columns[columnIndex];
      if (column === undefined) continue;
      values.push(quoted(cellValue(column.cell(row))));
    }
    lines.push(values.join('\t'));
  }
  return lines.join('\n');
}

/**
 * Clipboard text as rows of values. Line ends of every system are accepted and the line feeds a spreadsheet puts
 * after its last row are dropped. Quotes are not interpreted: what a person pastes into a sheet is figures, and a
 * lone quote in a cell must not swallow the rest of the paste.
 */
export function parseClipboard(text: string): string[][] {
  const lines = text.replace(/\r\n?/g, '\n').replace(/\n+$/, '');
  if (lines === '') return [];
  return lines.split('\n').map((line) => line.split('\t'));
}
