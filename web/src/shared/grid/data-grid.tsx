import { useVirtualizer } from '@tanstack/react-virtual';
import { Tooltip } from 'radix-ui';
import {
  memo,
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ClipboardEvent,
  type JSX,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';

import { blockedReason } from './cell';
import { copyText } from './clipboard';
import { applyColumnLayout } from './column-layout';
import { ROW_HEIGHT_PX, densityClass, type Density } from './density';
import { gridKeyAction } from './keyboard';
import { planFillDown, planPaste } from './paste-plan';
import { normalizeRange, rangeSize } from './range';
import { scrollLeftToShow } from './scroll';
import type {
  CellSource,
  CellState,
  ColumnLayout,
  GridColumn,
  GridCursor,
  GridRange,
  GridValidate,
  PastePlan,
} from './types';
import './density.css';
import './data-grid.css';

// The sheets are worked at the compact density; the header holds two caption lines.
const DENSITY: Density = 'compact';
const ROW_HEIGHT = ROW_HEIGHT_PX[DENSITY];
const HEADER_HEIGHT = 34;
// A mouse wheel notch moves about three rows; with a smaller margin a white band shows before the next frame.
const OVERSCAN = 8;
const HINT_DELAY_MS = 200;

export const FILL_DOWN_HINT = 'Ctrl+D заполнит выделенное значением верхней ячейки';
export const ROW_GONE_TEXT = 'Строка, которую вы правили, исчезла — значение не сохранено.';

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

interface Selection {
  cursor: GridCursor;
  anchor: GridCursor;
}

/**
 * An edit belongs to its row by the row's key, not by its place: the rows may change under an open editor (a
 * refetch, a person added or removed), and a value typed for one person must never land on whoever now stands
 * at the same index.
 */
interface OpenEdit {
  rowKey: string | number;
  columnIndex: number;
  value: string;
  /** Started by Enter or F2 (take the whole value) rather than by typing a character (caret after it). */
  selectAll: boolean;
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

function cellPosition(target: EventTarget, table: HTMLElement | null): GridCursor | null {
  if (!(target instanceof Element) || table === null) return null;
  const cell = target.closest<HTMLElement>('td[data-cell]');
  if (cell === null || !table.contains(cell)) return null;
  const [row = '', column = ''] = (cell.dataset.cell ?? '').split(':');
  return { rowIndex: Number(row), columnIndex: Number(column) };
}

// Controls a screen draws inside a cell (a name that opens a panel) and the editor handle their own pointer.
function insideControl(target: EventTarget): boolean {
  return target instanceof Element && target.closest('input, button, a, select, textarea') !== null;
}

function joinClasses(...names: (string | false | undefined)[]): string {
  return names.filter(Boolean).join(' ');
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

  const [selectionState, setSelection] = useState<Selection | null>(null);
  const [edit, setEdit] = useState<OpenEdit | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Set when an edit ends by Enter, Tab or Escape, so that the blur caused by handing focus back to the grid
  // neither commits a cancelled edit nor sends a committed one twice.
  const finishedRef = useRef(false);
  const lastScrolledRef = useRef<string | null>(null);
  const pressedRef = useRef<GridCursor | null>(null);
  const draggingRef = useRef(false);

  const rowCount = rows.length;
  const columnCount = columns.length;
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

  const editRowIndex = edit === null ? -1 : rows.findIndex((row) => rowKey(row) === edit.rowKey);
  // The edited row left the rows: there is nowhere to put the value, and the person is told so at once rather
  // than finding the typing gone later.
  if (edit !== null && editRowIndex === -1) {
    setEdit(null);
    setError(ROW_GONE_TEXT);
  }
  const editAt = edit === null ? null : { rowIndex: editRowIndex, columnIndex: edit.columnIndex };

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

  // Keep the cursor in view whenever it moves to another cell. Compared by position, not on every redraw: some
  // screens rebuild their column catalogue on each redraw, and the grid must not pull the person back in the
  // middle of wheel scrolling.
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
  }, [cursorKey, cursorRow, cursorColumn, columns, virtualizer]);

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

  // A table is not editable text, and the engine may decide there is nothing to copy or paste there and fire no
  // copy or paste event at all. Cancelling "beforecopy" and "beforepaste" is the engine's own way for a page to
  // say that it handles them; done only while the grid does take the clipboard.
  const takesClipboard = range !== null && edit === null;
  const drawn = rowCount > 0;
  useEffect(() => {
    const table = tableRef.current;
    if (table === null || !takesClipboard) return;
    const handles = (event: Event) => {
      event.preventDefault();
    };
    table.addEventListener('beforecopy', handles);
    table.addEventListener('beforepaste', handles);
    return () => {
      table.removeEventListener('beforecopy', handles);
      table.removeEventListener('beforepaste', handles);
    };
  }, [takesClipboard, drawn]);

  const focusGrid = () => {
    tableRef.current?.focus({ preventScroll: true });
  };

  // The editor went away with its row; the keyboard stays on the grid instead of falling to the page.
  const rowGone = error === ROW_GONE_TEXT;
  useEffect(() => {
    if (rowGone && document.activeElement === document.body) tableRef.current?.focus({ preventScroll: true });
  }, [rowGone]);

  /** Moves the cursor; the anchor moves with it unless one is given (Shift keeps the corner where it began). */
  const placeCursor = (at: GridCursor, anchor?: GridCursor) => {
    const next = clampCursor(at, rowCount, columnCount);
    setSelection({ cursor: next, anchor: anchor ?? next });
  };

  const startEdit = (at: GridCursor, typed?: string) => {
    const row = rows[at.rowIndex];
    const column = columns[at.columnIndex];
    if (row === undefined || column === undefined || onCommit === undefined) return;
    const cell = column.cell(row);
    if (cell.behaviour !== 'input') {
      if (cell.source !== undefined && onOpenSource !== undefined) onOpenSource(cell.source, row, column.id);
      else onBlocked?.(blockedReason(cell));
      return;
    }
    virtualizer.scrollToIndex(at.rowIndex);
    finishedRef.current = false;
    setError(null);
    setEdit({
      rowKey: rowKey(row),
      columnIndex: at.columnIndex,
      value: typed ?? cell.raw ?? '',
      selectAll: typed === undefined,
    });
  };

  /** True when the edit is over (committed, or nothing left to commit); false when the value was refused. */
  const commitEdit = (): boolean => {
    if (edit === null || finishedRef.current) return true;
    const row = rows[editRowIndex];
    const column = columns[edit.columnIndex];
    if (row === undefined || column === undefined) {
      finishedRef.current = true;
      setEdit(null);
      if (row === undefined) setError(ROW_GONE_TEXT);
      return true;
    }
    const value = edit.value.trim();
    const rejection = validate?.(value, column.cell(row), column.id);
    if (rejection !== null && rejection !== undefined && rejection !== '') {
      setError(rejection);
      return false;
    }
    finishedRef.current = true;
    setEdit(null);
    setError(null);
    onCommit?.(row, column.id, value);
    return true;
  };

  const cancelEdit = () => {
    finishedRef.current = true;
    setEdit(null);
    setError(null);
  };

  const onEditorKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (edit === null || editAt === null) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      cancelEdit();
      focusGrid();
      return;
    }
    const step =
      event.key === 'Enter'
        ? { rows: 1, columns: 0 }
        : event.key === 'Tab'
          ? { rows: 0, columns: event.shiftKey ? -1 : 1 }
          : null;
    if (step === null) return;
    event.preventDefault();
    if (!commitEdit()) return;
    placeCursor({
      rowIndex: editAt.rowIndex + step.rows,
      columnIndex: editAt.columnIndex + step.columns,
    });
    focusGrid();
  };

  const fillDown = (): boolean => {
    if (onPaste === undefined || range === null || rangeSize(range) < 2) return false;
    onPaste(planFillDown(rows, columns, range, validate));
    return true;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTableElement>) => {
    // Keys pressed in the editor or on a control inside the grid are theirs.
    if (event.target !== event.currentTarget || edit !== null) return;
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
        if (fillDown()) event.preventDefault();
        return;
      case 'type':
        if (cursor === null) return;
        event.preventDefault();
        startEdit(cursor, action.text);
        return;
    }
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

  const onClick = (event: MouseEvent<HTMLTableElement>) => {
    draggingRef.current = false;
    if (insideControl(event.target)) return;
    const at = cellPosition(event.target, tableRef.current);
    const pressed = pressedRef.current;
    // A drag that ended elsewhere is a selection, not a click on a cell.
    if (at === null || pressed === null || !sameCursor(at, pressed)) return;
    const row = rows[at.rowIndex];
    const column = columns[at.columnIndex];
    if (row === undefined || column === undefined) return;
    const cell = column.cell(row);
    if (cell.behaviour !== 'input') onBlocked?.(blockedReason(cell));
  };

  const onDoubleClick = (event: MouseEvent<HTMLTableElement>) => {
    if (insideControl(event.target) || edit !== null) return;
    const at = cellPosition(event.target, tableRef.current);
    if (at !== null) startEdit(at);
  };

  const onCopy = (event: ClipboardEvent<HTMLTableElement>) => {
    // In the editor the editor's own text is copied.
    if (edit !== null || range === null) return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', copyText(rows, columns, range));
  };

  const onPasteEvent = (event: ClipboardEvent<HTMLTableElement>) => {
    if (edit !== null || range === null || onPaste === undefined) return;
    const text = event.clipboardData.getData('text/plain');
    if (text === '') return;
    event.preventDefault();
    // From the top-left corner of the selection: the cursor may sit at its bottom corner.
    onPaste(
      planPaste({
        source: text,
        rows,
        columns,
        startRow: range.fromRow,
        startColumn: range.fromColumn,
        validate,
      }),
    );
  };

  // The editor takes focus the moment it appears (the row may come into the window only after scrolling), once
  // per edited cell: selecting again on each keystroke would turn "2" then "4" into "4".
  const editKey = edit === null ? null : `${String(edit.rowKey)}:${String(edit.columnIndex)}`;
  const selectAll = edit?.selectAll ?? false;
  const editorRef = useCallback(
    (input: HTMLInputElement | null) => {
      if (input === null || editKey === null) return;
      input.focus({ preventScroll: true });
      if (selectAll) input.select();
      else input.setSelectionRange(input.value.length, input.value.length);
    },
    [editKey, selectAll],
  );

  if (rowCount === 0) {
    return <p className="data-grid__empty">{emptyText}</p>;
  }

  const items = virtualizer.getVirtualItems();
  const first = items[0];
  const last = items[items.length - 1];
  const spaceAbove = first === undefined ? 0 : first.start - HEADER_HEIGHT;
  const spaceBelow = last === undefined ? 0 : Math.max(virtualizer.getTotalSize() - last.end, 0);
  const cursorDrawn = cursor !== null && items.some((item) => item.index === cursor.rowIndex);
  const showHint = onPaste !== undefined && multiRow && error === null;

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
            aria-activedescendant={cursorDrawn && edit === null ? cursorId : undefined}
            onKeyDown={onKeyDown}
            onMouseDown={onMouseDown}
            onMouseOver={onMouseOver}
            onClick={onClick}
            onDoubleClick={onDoubleClick}
            onCopy={onCopy}
            onPaste={onPasteEvent}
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
                const editing = edit !== null && editRowIndex === item.index;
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
                    editor={
                      editing
                        ? {
                            columnIndex: edit.columnIndex,
                            value: edit.value,
                            invalid: error !== null,
                            errorId,
                            ref: editorRef,
                            onChange: (value) => {
                              setEdit((current) => (current === null ? null : { ...current, value }));
                            },
                            onKeyDown: onEditorKeyDown,
                            onBlur: () => {
                              if (!finishedRef.current) commitEdit();
                            },
                          }
                        : null
                    }
                  />
                );
              })}
              {spaceBelow > 0 && <SpacerRow height={spaceBelow} columnCount={columnCount} />}
            </tbody>
            {hasFooter && <GridFooter columns={columns} stickyLefts={stickyLefts} footers={footers} />}
          </table>
        </div>
        {error !== null ? (
          <p role="alert" id={errorId} className="data-grid__error">
            {error}
          </p>
        ) : (
          showHint && <p className="data-grid__hint">{FILL_DOWN_HINT}</p>
        )}
      </div>
    </Tooltip.Provider>
  );
}

function SpacerRow({ height, columnCount }: { height: number; columnCount: number }) {
  return (
    <tr aria-hidden="true" className="data-grid__spacer">
      <td colSpan={columnCount} style={{ height }} />
    </tr>
  );
}

interface HeaderProps<Row> {
  columns: readonly GridColumn<Row>[];
  stickyLefts: readonly (number | null)[];
  gridId: string;
}

const GridHeader = memo(function GridHeader<Row>({ columns, stickyLefts, gridId }: HeaderProps<Row>) {
  return (
    <thead>
      <tr role="row" aria-rowindex={1}>
        {columns.map((column, index) => {
          const left = stickyLefts[index] ?? null;
          const hintId = `${gridId}-hint-${String(index)}`;
          const hasHint = column.hint !== undefined && column.hint !== '';
          return (
            <th
              key={column.id}
              role="columnheader"
              scope="col"
              className={joinClasses(
                'data-grid__head',
                `data-grid__head--${column.align}`,
                left !== null && 'data-grid__head--sticky',
                column.headClassName,
              )}
              style={left === null ? undefined : { left }}
              aria-describedby={hasHint ? hintId : undefined}
            >
              <span className="data-grid__head-title">
                {hasHint ? <HeaderHint title={column.title} hint={column.hint ?? ''} /> : column.title}
              </span>
              {column.subtitle !== undefined && column.subtitle !== '' && (
                <span className="data-grid__head-subtitle">{column.subtitle}</span>
              )}
              {hasHint && (
                // Read by assistive technology as the header's description; the tooltip is for the eye.
                <span id={hintId} hidden>
                  {column.hint}
                </span>
              )}
            </th>
          );
        })}
      </tr>
    </thead>
  );
}) as <Row>(props: HeaderProps<Row>) => JSX.Element;

function HeaderHint({ title, hint }: { title: string; hint: string }) {
  const [open, setOpen] = useState(false);
  return (
    <Tooltip.Root open={open} onOpenChange={setOpen}>
      <Tooltip.Trigger asChild>
        {/* Out of the Tab order: Tab on the grid's last column must leave the grid, not land in its header. */}
        <button
          type="button"
          tabIndex={-1}
          className="data-grid__head-hint"
          onClick={() => {
            setOpen(true);
          }}
        >
          {title}
        </button>
      </Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content side="bottom" sideOffset={4} collisionPadding={8} className="data-grid__tooltip">
          {hint}
        </Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}

interface EditorProps {
  columnIndex: number;
  value: string;
  invalid: boolean;
  errorId: string;
  ref: (input: HTMLInputElement | null) => void;
  onChange: (value: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  onBlur: () => void;
}

interface RowProps<Row> {
  row: Row;
  rowIndex: number;
  label: string;
  columns: readonly GridColumn<Row>[];
  stickyLefts: readonly (number | null)[];
  /** −1 when the cursor is not in this row. */
  cursorColumn: number;
  cursorId: string;
  /** −1 when the row is outside the selection. */
  selectedFrom: number;
  selectedTo: number;
  /** A selection of more than one cell is filled; a lone cursor cell is not a selection. */
  filled: boolean;
  readOnly: boolean;
  editor: EditorProps | null;
}

// Memoised so that scrolling draws only the rows that come into the window and a cursor move redraws two rows.
const GridRow = memo(function GridRow<Row>(props: RowProps<Row>) {
  const { row, rowIndex, label, columns, stickyLefts, cursorColumn, cursorId, selectedFrom, selectedTo } =
    props;
  const { filled, readOnly, editor } = props;
  return (
    <tr role="row" aria-rowindex={rowIndex + 2} className="data-grid__row">
      {columns.map((column, columnIndex) => {
        const cell = column.cell(row);
        const left = stickyLefts[columnIndex] ?? null;
        const isCursor = columnIndex === cursorColumn;
        const selected = isCursor || (columnIndex >= selectedFrom && columnIndex <= selectedTo);
        const editing = editor !== null && editor.columnIndex === columnIndex;
        const name = `${label}, ${column.title}`;
        return (
          <td
            key={column.id}
            role="gridcell"
            id={isCursor ? cursorId : undefined}
            className={cellClassName(cell, column, {
              sticky: left !== null,
              filled: filled && selected,
              cursor: isCursor && !editing,
              editing,
            })}
            style={left === null ? undefined : { left }}
            aria-label={name}
            aria-selected={selected}
            aria-readonly={readOnly || cell.behaviour !== 'input' ? true : undefined}
            data-cell={`${String(rowIndex)}:${String(columnIndex)}`}
            data-behaviour={cell.behaviour}
          >
            {editing ? (
              <input
                ref={editor.ref}
                className="data-grid__editor"
                aria-label={name}
                aria-invalid={editor.invalid}
                aria-describedby={editor.invalid ? editor.errorId : undefined}
                value={editor.value}
                onChange={(event) => {
                  editor.onChange(event.target.value);
                }}
                onKeyDown={editor.onKeyDown}
                onBlur={editor.onBlur}
              />
            ) : cell.render === undefined ? (
              cell.text
            ) : (
              <div className="data-grid__content">{cell.render}</div>
            )}
          </td>
        );
      })}
    </tr>
  );
}) as <Row>(props: RowProps<Row>) => JSX.Element;

function cellClassName<Row>(
  cell: CellState,
  column: GridColumn<Row>,
  state: { sticky: boolean; filled: boolean; cursor: boolean; editing: boolean },
): string {
  return joinClasses(
    'data-grid__cell',
    `data-grid__cell--${column.align}`,
    `data-grid__cell--${cell.behaviour}`,
    state.sticky && 'data-grid__cell--sticky',
    state.filled && 'data-grid__cell--selected',
    state.cursor && 'data-grid__cell--cursor',
    state.editing && 'data-grid__cell--editing',
    cell.className,
  );
}

interface FooterProps<Row> {
  columns: readonly GridColumn<Row>[];
  stickyLefts: readonly (number | null)[];
  footers: readonly (CellState | null)[];
}

function GridFooter<Row>({ columns, stickyLefts, footers }: FooterProps<Row>) {
  return (
    <tfoot>
      <tr role="row" className="data-grid__row">
        {columns.map((column, index) => {
          const footer = footers[index] ?? null;
          const left = stickyLefts[index] ?? null;
          return (
            <td
              key={column.id}
              role="gridcell"
              className={joinClasses(
                'data-grid__foot',
                `data-grid__cell--${column.align}`,
                left !== null && 'data-grid__foot--sticky',
                footer?.className,
              )}
              style={left === null ? undefined : { left }}
            >
              {footer === null ? null : footer.render === undefined ? (
                footer.text
              ) : (
                <div className="data-grid__content">{footer.render}</div>
              )}
            </td>
          );
        })}
      </tr>
    </tfoot>
  );
}
