import type { GridCursor, GridRange } from './types';

/** The rectangle between the anchor and the cursor, whichever corner each of them is. */
export function normalizeRange(anchor: GridCursor, focus: GridCursor): GridRange {
  return {
    fromRow: Math.min(anchor.rowIndex, focus.rowIndex),
    toRow: Math.max(anchor.rowIndex, focus.rowIndex),
    fromColumn: Math.min(anchor.columnIndex, focus.columnIndex),
    toColumn: Math.max(anchor.columnIndex, focus.columnIndex),
  };
}

export function inRange(range: GridRange, rowIndex: number, columnIndex: number): boolean {
  return (
    rowIndex >= range.fromRow &&
    rowIndex <= range.toRow &&
    columnIndex >= range.fromColumn &&
    columnIndex <= range.toColumn
  );
}

/** Number of cells; 1 means no selection, only the cursor. */
export function rangeSize(range: GridRange): number {
  return (range.toRow - range.fromRow + 1) * (range.toColumn - range.fromColumn + 1);
}
