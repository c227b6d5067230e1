import { useEffect, useRef, useState, type MouseEvent, type RefObject } from 'react';

import { cellPosition, insideControl } from './grid-dom';
import { normalizeRange, rangeSize } from './range';
import type { GridCursor, GridRange } from './types';

interface Selection {
  cursor: GridCursor;
  anchor: GridCursor;
}

function clampCursor(at: GridCursor, rowCount: number, columnCount: number): GridCursor {
  return {
    rowIndex: Math.min(Math.max(at.rowIndex, 0), rowCount - 1),
    columnIndex: Math.min(Math.max(at.columnIndex, 0), columnCount - 1),
  };
}

function sameCursor(a: GridCursor, b: GridCursor): boolean {
  return a.rowIndex === b.rowIndex && a.columnIndex === b.columnIndex;
}

interface SelectionOptions<Row> {
  rows: readonly Row[];
  columnCount: number;
  tableRef: RefObject<HTMLTableElement | null>;
  onSelectionChange: ((rows: readonly Row[]) => void) | undefined;
}

/**
 * The cursor and the rectangle it spans with its anchor, moved by the keyboard and by pressing and dragging over
 * cells; reports the selected rows to the screen when they change.
 */
export function useGridSelection<Row>({
  rows,
  columnCount,
  tableRef,
  onSelectionChange,
}: SelectionOptions<Row>) {
  const [selectionState, setSelection] = useState<Selection | null>(null);
  const pressedRef = useRef<GridCursor | null>(null);
  const draggingRef = useRef(false);

  const rowCount = rows.length;
  // Rows and columns may shrink under a cursor (a new sheet, another template); the cursor stays on the grid.
  const selection =
    selectionState === null || rowCount === 0 || columnCount === 0
      ? null
      : {
          cursor: clampCursor(selectionState.cursor, rowCount, columnCount),
          anchor: clampCursor(selectionState.anchor, rowCount, columnCount),
        };
  const cursor = selection?.cursor ?? null;
  const range: GridRange | null =
    selection === null ? null : normalizeRange(selection.anchor, selection.cursor);
  const multiCell = range !== null && rangeSize(range) > 1;
  const multiRow = range !== null && range.toRow > range.fromRow;

  // Selected rows are reported when the first or last selected row or the rows themselves change, not on every
  // redraw: a screen may fetch or sum something for them.
  const firstSelected = multiRow ? range.fromRow : -1;
  const lastSelected = multiRow ? range.toRow : -1;
  const reportedRef = useRef({ first: -1, last: -1, rows });
  useEffect(() => {
    const reported = reportedRef.current;
    const sameSpan = reported.first === firstSelected && reported.last === lastSelected;
    if (sameSpan && (firstSelected === -1 || reported.rows === rows)) return;
    reportedRef.current = { first: firstSelected, last: lastSelected, rows };
    onSelectionChange?.(firstSelected === -1 ? [] : rows.slice(firstSelected, lastSelected + 1));
  }, [firstSelected, lastSelected, rows, onSelectionChange]);

  /** Moves the cursor; the anchor moves with it unless one is given (Shift keeps the corner where it began). */
  const placeCursor = (at: GridCursor, anchor?: GridCursor) => {
    const next = clampCursor(at, rowCount, columnCount);
    setSelection({ cursor: next, anchor: anchor ?? next });
  };

  const onMouseDown = (event: MouseEvent<HTMLTableElement>) => {
    if (event.button !== 0 || insideControl(event.target)) return;
    const at = cellPosition(event.target, tableRef.current);
    if (at === null) return;
    pressedRef.current = at;
    draggingRef.current = true;
    // Shift keeps the anchor where it was (or at the old cursor); without a cursor yet it is this cell.
    placeCursor(at, event.shiftKey ? selection?.anchor : undefined);
  };

  const onMouseOver = (event: MouseEvent<HTMLTableElement>) => {
    if (!draggingRef.current) return;
    if ((event.buttons & 1) === 0) {
      draggingRef.current = false;
      return;
    }
    const at = cellPosition(event.target, tableRef.current);
    if (at !== null && selection !== null && !sameCursor(at, selection.cursor))
      placeCursor(at, selection.anchor);
  };

  /** Ends a press; the cell it was a click on, or null for a drag, a control or a miss. */
  const clickedCell = (target: EventTarget): GridCursor | null => {
    draggingRef.current = false;
    if (insideControl(target)) return null;
    const at = cellPosition(target, tableRef.current);
    const pressed = pressedRef.current;
    // A drag that ended elsewhere is a selection, not a click on a cell.
    if (at === null || pressed === null || !sameCursor(at, pressed)) return null;
    return at;
  };

  return {
    selection,
    cursor,
    range,
    multiCell,
    multiRow,
    placeCursor,
    onMouseDown,
    onMouseOver,
    clickedCell,
  };
}
