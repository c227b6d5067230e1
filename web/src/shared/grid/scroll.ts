import type { GridColumn } from './types';

/**
 * The horizontal scroll that brings a column into view next to the pinned columns, or null when it is in view
 * already. Scrolling the cell element itself into view would leave it under the pinned name column.
 */
export function scrollLeftToShow<Row>(
  columns: readonly GridColumn<Row>[],
  columnIndex: number,
  scrollLeft: number,
  visibleWidth: number,
): number | null {
  const target = columns[columnIndex];
  if (target === undefined) return null;
  let left = 0;
  for (let index = 0; index < columnIndex; index += 1) left += columns[index]?.width ?? 0;
  let pinned = 0;
  for (const column of columns) if (column.sticky === true) pinned += column.width;
  if (left - pinned < scrollLeft) return Math.max(left - pinned, 0);
  if (left + target.width > scrollLeft + visibleWidth) return left + target.width - visibleWidth;
  return null;
}
