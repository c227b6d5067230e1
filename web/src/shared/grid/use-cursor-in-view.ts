import type { Virtualizer } from '@tanstack/react-virtual';
import { useLayoutEffect, useRef, type RefObject } from 'react';

import { scrollLeftToShow } from './scroll';
import type { GridColumn, GridCursor } from './types';

/**
 * Keeps the cursor in view whenever it moves to another cell. Compared by position, not on every redraw: some
 * screens rebuild their column catalogue on each redraw, and the grid must not pull the person back in the
 * middle of wheel scrolling.
 */
export function useCursorInView<Row>(
  cursor: GridCursor | null,
  columns: readonly GridColumn<Row>[],
  virtualizer: Virtualizer<HTMLDivElement, Element>,
  scrollerRef: RefObject<HTMLDivElement | null>,
): void {
  const lastScrolledRef = useRef<string | null>(null);
  const cursorKey = cursor === null ? null : `${cursor.rowIndex}:${cursor.columnIndex}`;
  const cursorRow = cursor?.rowIndex ?? 0;
  const cursorColumn = cursor?.columnIndex ?? 0;
  useLayoutEffect(() => {
    if (cursorKey === null || cursorKey === lastScrolledRef.current) return;
    lastScrolledRef.current = cursorKey;
    virtualizer.scrollToIndex(cursorRow);
    const scroller = scrollerRef.current;
    if (scroller === null) return;
    const left = scrollLeftToShow(columns, cursorColumn, scroller.scrollLeft, scroller.clientWidth);
    if (left !== null) scroller.scrollLeft = left;
  }, [cursorKey, cursorRow, cursorColumn, columns, virtualizer, scrollerRef]);
}
