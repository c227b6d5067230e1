import { useVirtualizer } from '@tanstack/react-virtual';
import { Tooltip } from 'radix-ui';
import { useCallback, useId, useMemo, useRef, type KeyboardEvent, type MouseEvent } from 'react';

import { blockedReason } from './cell';
import { applyColumnLayout } from './column-layout';
import { ROW_HEIGHT_PX, densityClass, type Density } from './density';
import { cellPosition, insideControl, joinClasses } from './grid-dom';
import { GridFooter } from './grid-footer';
import { GridHeader } from './grid-header';
import { GridMessage } from './grid-message';
import { GridRow, SpacerRow } from './grid-row';
import { gridKeyAction } from './keyboard';
import type { CellSource, ColumnLayout, GridColumn, GridValidate, PastePlan } from './types';
import { useCursorInView } from './use-cursor-in-view';
import { useGridClipboard } from './use-grid-clipboard';
import { useGridEditing } from './use-grid-editing';
import { useGridSelection } from './use-grid-selection';
import './density.css';
import './data-grid.css';

// The sheets are worked at the compact density; the header holds two caption lines.
const DENSITY: Density = 'compact';
const ROW_HEIGHT = ROW_HEIGHT_PX[DENSITY];
const HEADER_HEIGHT = 34;
// A mouse wheel notch moves about three rows; with a smaller margin a white band shows before the next frame.
const OVERSCAN = 8;
const HINT_DELAY_MS = 200;

export interface DataGridProps<Row> {
  rows: readonly Row[];
  /** The full column catalogue; the layout picks the visible ones. */
  columns: readonly GridColumn<Row>[];
  layout?: ColumnLayout | null | undefined;
  rowKey: (row: Row) => string | number;
  /** Names the row for assistive technology: each cell is announced as "{row label}, {column title}". */
  rowLabel: (row: Row) => string;
  /** Accessible name of the grid as a whole. */
  label?: string | undefined;
  /** Called once per finished edit with the trimmed value. Without it the grid is read-only. */
  onCommit?: ((row: Row, columnId: string, value: string) => void) | undefined;
  /** Receives paste and fill-down plans; the grid applies nothing itself. */
  onPaste?: ((plan: PastePlan<Row>) => void) | undefined;
  validate?: GridValidate | undefined;
  /** Why a cell may not be edited, when a person clicks it or tries to type into it. */
  onBlocked?: ((reason: string) => void) | undefined;
  /** A computed or linked cell asks for the panel that explains or edits its value. */
  onOpenSource?: ((source: CellSource, row: Row, columnId: string) => void) | undefined;
  /** Rows of a selection spanning two rows or more; an empty list otherwise. */
  onSelectionChange?: ((rows: readonly Row[]) => void) | undefined;
  /** Mandatory: each grid has its own reason to be empty. */
  emptyText: string;
}

/**
 * The one dense, spreadsheet-like grid: pay sheets, the timesheet and the official contour differ only by the
 * columns they pass in. Rows are virtualised and exactly one row height tall; columns are all drawn, so the pinned
 * name column, Tab traversal and rectangular paste work across the whole width. The cursor moves by row index,
 * never by looking for a drawn cell, because under virtualisation the row may not be drawn.
 *
 * The grid needs a bounded height from its container (a flex column or an explicit height): it virtualises
 * within the height it is given.
 */
export function DataGrid<Row>(props: DataGridProps<Row>) {
  const {
    rows,
    columns: catalogue,
    layout,
    rowKey,
    rowLabel,
    label,
    onCommit,
    onPaste,
    validate,
    onBlocked,
    onOpenSource,
    onSelectionChange,
    emptyText,
  } = props;

  const columns = useMemo(() => applyColumnLayout(catalogue, layout), [catalogue, layout]);
  const { stickyLefts, totalWidth } = useMemo(() => {
    const lefts: (number | null)[] = [];
    let pinned = 0;
    let total = 0;
    for (const column of columns) {
      lefts.push(column.sticky === true ? pinned : null);
      if (column.sticky === true) pinned += column.width;
      total += column.width;
    }
    return { stickyLefts: lefts, totalWidth: total };
  }, [columns]);
  const footers = useMemo(() => columns.map((column) => column.footer?.(rows) ?? null), [columns, rows]);
  const hasFooter = footers.some((footer) => footer !== null);

  const gridId = useId();
  const cursorId = `${gridId}-cursor`;
  const errorId = `${gridId}-error`;
  const scrollerRef = useRef<HTMLDivElement>(null);
  const tableRef = useRef<HTMLTableElement>(null);

  const rowCount = rows.length;
  const columnCount = columns.length;
  const {
    selection,
    cursor,
    range,
    multiCell,
    multiRow,
    placeCursor,
    onMouseDown,
    onMouseOver,
    clickedCell,
  } = useGridSelection({ rows, columnCount, tableRef, onSelectionChange });

  const getItemKey = useCallback(
    (index: number) => {
      const row = rows[index];
      return row === undefined ? index : rowKey(row);
    },
    [rows, rowKey],
  );
  // The virtualiser is a mutable instance read during render; nothing here is compiled by the React Compiler, so
  // its warning about skipped memoisation does not apply.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: rowCount,
    getScrollElement: () => scrollerRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    getItemKey,
    // The rows start under the sticky header; scrolling a row into view must not leave it under the header or
    // under the sticky footer.
    paddingStart: HEADER_HEIGHT,
    scrollPaddingStart: HEADER_HEIGHT,
    scrollPaddingEnd: hasFooter ? ROW_HEIGHT : 0,
  });

  const { editing, editRowIndex, editor, error, startEdit } = useGridEditing({
    rows,
    columns,
    rowKey,
    tableRef,
    errorId,
    onCommit,
    validate,
    onBlocked,
    onOpenSource,
    scrollToRow: (rowIndex) => {
      virtualizer.scrollToIndex(rowIndex);
    },
    placeCursor,
  });
  useCursorInView(cursor, columns, virtualizer, scrollerRef);
  const clipboard = useGridClipboard({ rows, columns, tableRef, range, editing, onPaste, validate });

  const onKeyDown = (event: KeyboardEvent<HTMLTableElement>) => {
    // Keys pressed in the editor or on a control inside the grid are theirs.
    if (event.target !== event.currentTarget || editing) return;
    const action = gridKeyAction(event);
    if (action === null) return;
    switch (action.kind) {
      case 'move': {
        event.preventDefault();
        const from = cursor ?? { rowIndex: 0, columnIndex: 0 };
        placeCursor(
          { rowIndex: from.rowIndex + action.rows, columnIndex: from.columnIndex + action.columns },
          action.extend ? (selection?.anchor ?? from) : undefined,
        );
        return;
      }
      case 'tab': {
        // At the edge, or with no cursor, the key is not taken: focus leaves the grid as it does anywhere else.
        if (cursor === null) return;
        const columnIndex = cursor.columnIndex + action.columns;
        if (columnIndex < 0 || columnIndex >= columnCount) return;
        event.preventDefault();
        placeCursor({ rowIndex: cursor.rowIndex, columnIndex });
        return;
      }
      case 'edit':
        if (cursor === null) return;
        event.preventDefault();
        startEdit(cursor);
        return;
      case 'fill-down':
        if (clipboard.fillDown()) event.preventDefault();
        return;
      case 'type':
        if (cursor === null) return;
        event.preventDefault();
        startEdit(cursor, action.text);
        return;
    }
  };

  const onClick = (event: MouseEvent<HTMLTableElement>) => {
    const at = clickedCell(event.target);
    if (at === null) return;
    const row = rows[at.rowIndex];
    const column = columns[at.columnIndex];
    if (row === undefined || column === undefined) return;
    const cell = column.cell(row);
    if (cell.behaviour !== 'input') onBlocked?.(blockedReason(cell));
  };

  const onDoubleClick = (event: MouseEvent<HTMLTableElement>) => {
    if (insideControl(event.target) || editing) return;
    const at = cellPosition(event.target, tableRef.current);
    if (at !== null) startEdit(at);
  };

  if (rowCount === 0) {
    return <p className="data-grid__empty">{emptyText}</p>;
  }

  const items = virtualizer.getVirtualItems();
  const first = items[0];
  const last = items[items.length - 1];
  const spaceAbove = first === undefined ? 0 : first.start - HEADER_HEIGHT;
  const spaceBelow = last === undefined ? 0 : Math.max(virtualizer.getTotalSize() - last.end, 0);
  const cursorDrawn = cursor !== null && items.some((item) => item.index === cursor.rowIndex);

  return (
    <Tooltip.Provider delayDuration={HINT_DELAY_MS}>
      <div className={joinClasses('data-grid', densityClass(DENSITY))}>
        <div className="data-grid__scroller" ref={scrollerRef}>
          <table
            ref={tableRef}
            role="grid"
            tabIndex={0}
            className="data-grid__table"
            style={{ width: totalWidth }}
            aria-label={label}
            aria-rowcount={rowCount + 1}
            aria-colcount={columnCount}
            aria-multiselectable="true"
            aria-readonly={onCommit === undefined ? true : undefined}
            aria-activedescendant={cursorDrawn && !editing ? cursorId : undefined}
            onKeyDown={onKeyDown}
            onMouseDown={onMouseDown}
            onMouseOver={onMouseOver}
            onClick={onClick}
            onDoubleClick={onDoubleClick}
            onCopy={clipboard.onCopy}
            onPaste={clipboard.onPaste}
          >
            <colgroup>
              {columns.map((column) => (
                <col key={column.id} style={{ width: column.width }} />
              ))}
            </colgroup>
            <GridHeader columns={columns} stickyLefts={stickyLefts} gridId={gridId} />
            <tbody>
              {spaceAbove > 0 && <SpacerRow height={spaceAbove} columnCount={columnCount} />}
              {items.map((item) => {
                const row = rows[item.index] as Row;
                const inSelection =
                  range !== null && item.index >= range.fromRow && item.index <= range.toRow;
                return (
                  <GridRow
                    key={item.key}
                    row={row}
                    rowIndex={item.index}
                    label={rowLabel(row)}
                    columns={columns}
                    stickyLefts={stickyLefts}
                    cursorColumn={cursor !== null && cursor.rowIndex === item.index ? cursor.columnIndex : -1}
                    cursorId={cursorId}
                    selectedFrom={inSelection ? range.fromColumn : -1}
                    selectedTo={inSelection ? range.toColumn : -1}
                    filled={multiCell}
                    readOnly={onCommit === undefined}
                    editor={editRowIndex === item.index ? editor : null}
                  />
                );
              })}
              {spaceBelow > 0 && <SpacerRow height={spaceBelow} columnCount={columnCount} />}
            </tbody>
            {hasFooter && <GridFooter columns={columns} stickyLefts={stickyLefts} footers={footers} />}
          </table>
        </div>
        <GridMessage error={error} errorId={errorId} fillDownHint={onPaste !== undefined && multiRow} />
      </div>
    </Tooltip.Provider>
  );
}
