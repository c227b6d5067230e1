import { memo, type JSX, type KeyboardEvent } from 'react';

import { joinClasses } from './grid-dom';
import type { CellState, GridColumn } from './types';

/** The open editor as the row draws it; the editing hook owns its value and what its keys do. */
export interface EditorProps {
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
export const GridRow = memo(function GridRow<Row>(props: RowProps<Row>) {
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

/** The rows outside the virtualiser's window, kept as one tall row each side so the scroll height is right. */
export function SpacerRow({ height, columnCount }: { height: number; columnCount: number }) {
  return (
    <tr aria-hidden="true" className="data-grid__spacer">
      <td colSpan={columnCount} style={{ height }} />
    </tr>
  );
}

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
