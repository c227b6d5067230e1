import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type RefObject } from 'react';

import { blockedReason } from './cell';
import type { EditorProps } from './grid-row';
import type { CellSource, GridColumn, GridCursor, GridValidate } from './types';

export const ROW_GONE_TEXT = 'Строка, которую вы правили, исчезла — значение не сохранено.';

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

interface EditingOptions<Row> {
  rows: readonly Row[];
  columns: readonly GridColumn<Row>[];
  rowKey: (row: Row) => string | number;
  tableRef: RefObject<HTMLTableElement | null>;
  errorId: string;
  onCommit: ((row: Row, columnId: string, value: string) => void) | undefined;
  validate: GridValidate | undefined;
  onBlocked: ((reason: string) => void) | undefined;
  onOpenSource: ((source: CellSource, row: Row, columnId: string) => void) | undefined;
  /** Brings a row into the window, so that its editor is drawn. */
  scrollToRow: (rowIndex: number) => void;
  /** Where the cursor goes after Enter or Tab has committed the value. */
  placeCursor: (at: GridCursor) => void;
}

/**
 * The one open editor: which cell it belongs to, what is typed, and how it ends (commit, refusal, cancel, or the
 * row leaving). Also holds the line that tells the person about a refused value or a lost edit.
 */
export function useGridEditing<Row>(options: EditingOptions<Row>) {
  const { rows, columns, rowKey, tableRef, errorId, onCommit, validate, onBlocked, onOpenSource } = options;
  const { scrollToRow, placeCursor } = options;

  const [edit, setEdit] = useState<OpenEdit | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Set when an edit ends by Enter, Tab or Escape, so that the blur caused by handing focus back to the grid
  // neither commits a cancelled edit nor sends a committed one twice.
  const finishedRef = useRef(false);

  const editRowIndex = edit === null ? -1 : rows.findIndex((row) => rowKey(row) === edit.rowKey);
  // The edited row left the rows: there is nowhere to put the value, and the person is told so at once rather
  // than finding the typing gone later.
  if (edit !== null && editRowIndex === -1) {
    setEdit(null);
    setError(ROW_GONE_TEXT);
  }
  const editAt = edit === null ? null : { rowIndex: editRowIndex, columnIndex: edit.columnIndex };

  const focusGrid = () => {
    tableRef.current?.focus({ preventScroll: true });
  };

  // The editor went away with its row; the keyboard stays on the grid instead of falling to the page.
  const rowGone = error === ROW_GONE_TEXT;
  useEffect(() => {
    if (rowGone && document.activeElement === document.body) tableRef.current?.focus({ preventScroll: true });
  }, [rowGone, tableRef]);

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
    scrollToRow(at.rowIndex);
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

  const editor: EditorProps | null =
    edit === null
      ? null
      : {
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
        };

  return { editing: edit !== null, editRowIndex, editor, error, startEdit };
}
