import { useEffect, type ClipboardEvent, type RefObject } from 'react';

import { copyText } from './clipboard';
import { planFillDown, planPaste } from './paste-plan';
import { rangeSize } from './range';
import type { GridColumn, GridRange, GridValidate, PastePlan } from './types';

interface ClipboardOptions<Row> {
  rows: readonly Row[];
  columns: readonly GridColumn<Row>[];
  tableRef: RefObject<HTMLTableElement | null>;
  range: GridRange | null;
  /** An open editor takes the clipboard for its own text. */
  editing: boolean;
  onPaste: ((plan: PastePlan<Row>) => void) | undefined;
  validate: GridValidate | undefined;
}

/**
 * Copy, paste and fill-down over the selection. Paste and fill-down only plan: the plan goes to the screen,
 * which applies it or not.
 */
export function useGridClipboard<Row>(options: ClipboardOptions<Row>) {
  const { rows, columns, tableRef, range, editing, onPaste, validate } = options;

  // A table is not editable text, and the engine may decide there is nothing to copy or paste there and fire no
  // copy or paste event at all. Cancelling "beforecopy" and "beforepaste" is the engine's own way for a page to
  // say that it handles them; done only while the grid does take the clipboard.
  const takesClipboard = range !== null && !editing;
  const drawn = rows.length > 0;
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
  }, [tableRef, takesClipboard, drawn]);

  /** True when the key was taken: there is a paste receiver and more than one cell to fill. */
  const fillDown = (): boolean => {
    if (onPaste === undefined || range === null || rangeSize(range) < 2) return false;
    onPaste(planFillDown(rows, columns, range, validate));
    return true;
  };

  const onCopy = (event: ClipboardEvent<HTMLTableElement>) => {
    // In the editor the editor's own text is copied.
    if (editing || range === null) return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', copyText(rows, columns, range));
  };

  const onPasteEvent = (event: ClipboardEvent<HTMLTableElement>) => {
    if (editing || range === null || onPaste === undefined) return;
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

  return { fillDown, onCopy, onPaste: onPasteEvent };
}
