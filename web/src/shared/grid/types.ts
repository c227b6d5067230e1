import type { ReactNode } from 'react';

// The shapes the grid and its screens agree on. The grid knows nothing about routes, panels or the server: a screen
// passes rows and a column catalogue in, and gets commits, paste plans, source requests and selected rows back.

/**
 * How a cell behaves when a person tries to change it: typed in here; calculated by the server; read from
 * another record; editing forbidden now.
 */
export type CellBehaviour = 'input' | 'computed' | 'linked' | 'blocked';

/** The record whose panel explains or edits a computed or linked value. */
export interface CellSource {
  /** A registered panel kind. */
  panel: string;
  /** The record's identifier. */
  id: string;
  /** Which block of the panel to bring forward, for example a column code. */
  focus?: string;
}

/** What one cell shows and how it behaves. */
export interface CellState {
  /** What is shown, already formatted for display. */
  text: string;
  /**
   * The editable value behind the text: what the editor starts with, what is copied and what fill-down repeats
   * ("25934" rather than "25 934,00").
   */
  raw?: string;
  /** Shown instead of `text` when present (marks, badges). */
  render?: ReactNode;
  behaviour: CellBehaviour;
  /** Why the cell is not `input`; shown when the person tries to edit it. */
  reason?: string;
  source?: CellSource;
  className?: string;
}

/** One entry of a screen's column catalogue. */
export interface GridColumn<Row> {
  /** Column code, unique within the catalogue: layouts, commits and paste plans name columns by it. */
  id: string;
  title: string;
  /** Second header line, usually the unit. */
  subtitle?: string;
  /** Explanation of the header, shown as a tooltip. */
  hint?: string;
  /** Fixed width and minimum width, px. */
  width: number;
  /** Pinned to the left edge while scrolling horizontally. */
  sticky?: boolean;
  align: 'left' | 'right' | 'center';
  /** Shown even when a layout does not name it (the name column, the row total). */
  always?: boolean;
  headClassName?: string;
  cell: (row: Row) => CellState;
  /** The column's total in the footer row; absent or null draws nothing in that column. */
  footer?: (rows: readonly Row[]) => CellState | null | undefined;
}

/** Indices into the rows and into the visible columns. */
export interface GridCursor {
  rowIndex: number;
  columnIndex: number;
}

/** A rectangle of cells, always ordered (from ≤ to). */
export interface GridRange {
  fromRow: number;
  toRow: number;
  fromColumn: number;
  toColumn: number;
}

/** Which columns a site's template shows, in its order, and the customer's captions for them. */
export interface ColumnLayout {
  visible: readonly string[];
  titles?: Readonly<Record<string, string>>;
}

/** Rejection text for a typed or pasted value, or nothing when the value is fine. */
export type GridValidate = (value: string, cell: CellState, columnId: string) => string | null | undefined;

export interface PastedValue<Row> {
  row: Row;
  rowIndex: number;
  columnId: string;
  /** Trimmed; may be empty (clearing a cell is a legitimate paste). */
  value: string;
}

export interface PasteRejection {
  reason: string;
  count: number;
}

/** What a paste or fill-down would write. The grid never applies it: the screen shows the summary and asks. */
export interface PastePlan<Row> {
  accepted: PastedValue<Row>[];
  /** Counted per distinct reason, in the order each reason first occurred. */
  rejected: PasteRejection[];
  /** One sentence for the person. */
  summary: string;
}
