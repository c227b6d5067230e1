import type { GridCursor } from './types';

// Small readings of the drawn table shared by the grid's parts. Cells carry their position in `data-cell`, so a
// pointer event finds its cell without the grid keeping a map of drawn elements.

export function cellPosition(target: EventTarget, table: HTMLElement | null): GridCursor | null {
  if (!(target instanceof Element) || table === null) return null;
  const cell = target.closest<HTMLElement>('td[data-cell]');
  if (cell === null || !table.contains(cell)) return null;
  const [row = '', column = ''] = (cell.dataset.cell ?? '').split(':');
  return { rowIndex: Number(row), columnIndex: Number(column) };
}

// Controls a screen draws inside a cell (a name that opens a panel) and the editor handle their own pointer.
export function insideControl(target: EventTarget): boolean {
  return target instanceof Element && target.closest('input, button, a, select, textarea') !== null;
}

export function joinClasses(...names: (string | false | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}
