import type { GridColumn } from './types';

// Where the grid's parts stand, worked out from the columns and the virtual window alone. The grid is not laid out
// as a table: a table is laid out again as a whole whenever a row comes or goes, and under virtualisation that is
// every scrolled frame. Every row is placed at a fixed offset inside a body of fixed height, and every row shares
// one column template, so a new row costs its own cells and nothing else moves.

export interface ColumnGeometry {
  /** The left offset of each pinned column among the pinned ones, null for a column that scrolls. */
  stickyLefts: (number | null)[];
  totalWidth: number;
  /** The CSS grid template every row (header, body and footer) lays its cells out on. */
  template: string;
}

export function columnGeometry<Row>(columns: readonly GridColumn<Row>[]): ColumnGeometry {
  const stickyLefts: (number | null)[] = [];
  const tracks: string[] = [];
  let pinned = 0;
  let totalWidth = 0;
  for (const column of columns) {
    stickyLefts.push(column.sticky === true ? pinned : null);
    if (column.sticky === true) pinned += column.width;
    totalWidth += column.width;
    tracks.push(`${String(column.width)}px`);
  }
  return { stickyLefts, totalWidth, template: tracks.join(' ') };
}

/** A drawn row of the window: which row, and its top inside the body. */
export interface PlacedRow<Key> {
  index: number;
  key: Key;
  top: number;
}

/** A band of rows that are not drawn, kept as one placeholder the height of the rows it stands for. */
export interface RowGap {
  top: number;
  height: number;
}

export interface BodyLayout<Key> {
  /** The height of every row together: the scroll height stays right whichever rows are drawn. */
  height: number;
  rows: PlacedRow<Key>[];
  /** The undrawn rows above the window and below it; an empty band is left out. */
  gaps: RowGap[];
}

/**
 * Places the virtualiser's window of rows (consecutive indices, in order) in a body of `rowCount` rows of
 * `rowHeight`. A row's top depends on its index alone, so a row that stays in the window while the person scrolls
 * is neither moved nor drawn again.
 */
export function bodyLayout<Key>(
  window: readonly { index: number; key: Key }[],
  rowCount: number,
  rowHeight: number,
): BodyLayout<Key> {
  const height = rowCount * rowHeight;
  const rows = window.map(({ index, key }) => ({ index, key, top: index * rowHeight }));
  const first = rows[0];
  const last = rows[rows.length - 1];
  if (first === undefined || last === undefined)
    return { height, rows, gaps: height > 0 ? [{ top: 0, height }] : [] };
  const gaps: RowGap[] = [];
  if (first.top > 0) gaps.push({ top: 0, height: first.top });
  const below = last.top + rowHeight;
  if (below < height) gaps.push({ top: below, height: height - below });
  return { height, rows, gaps };
}
