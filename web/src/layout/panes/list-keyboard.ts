// The keyboard walk through a list: arrows move between rows, Page Up and Page Down by a screenful, Home and End go
// to the ends. It is attached to the whole list pane, so the walk can start from the search field. Enter is not
// handled here: rows are links, and Enter on a focused row opens it.

/** The attribute that marks a row's link for the walk; other links in the pane (a "new customer" link) lack it. */
export const LIST_ROW_ATTRIBUTE = 'data-list-row';
/** The attribute of the whole row around the link: the link and its check box. */
export const LIST_ITEM_ATTRIBUTE = 'data-list-item';

export type WalkStep = 1 | -1 | 'first' | 'last' | 'page-down' | 'page-up';

interface KeyLike {
  key: string;
  altKey: boolean;
  metaKey: boolean;
  ctrlKey: boolean;
}

/** The step a key asks for; null for any other key and for these keys with Alt, Command or Ctrl held. */
export function walkStep(event: KeyLike): WalkStep | null {
  if (event.altKey || event.metaKey || event.ctrlKey) return null;
  switch (event.key) {
    case 'ArrowDown':
      return 1;
    case 'ArrowUp':
      return -1;
    case 'Home':
      return 'first';
    case 'End':
      return 'last';
    case 'PageDown':
      return 'page-down';
    case 'PageUp':
      return 'page-up';
    default:
      return null;
  }
}

/**
 * Where the walk goes from `current` (an index, or -1 when no row is current) among `count` rows; null when it
 * stands still. At either edge it stands still rather than wrapping: on a long list a wrap reads as a jump to
 * nowhere. Without a current row Down starts at the first row and Up at the last (the walk from the search field).
 * A page step moves by `page` rows (the rows a screen holds) and stops at the edge row before standing still.
 */
export function walkTarget(count: number, current: number, step: WalkStep, page = 1): number | null {
  if (count === 0) return null;
  if (step === 'first') return 0;
  if (step === 'last') return count - 1;
  const down = step === 1 || step === 'page-down';
  if (current < 0) return down ? 0 : count - 1;
  const distance = step === 1 || step === -1 ? 1 : Math.max(1, page);
  const target = Math.min(count - 1, Math.max(0, current + (down ? distance : -distance)));
  return target === current ? null : target;
}

/**
 * A list that draws only the rows in view hands the walk its own view of the rows: the walk cannot find an undrawn
 * row in the document, so it asks the list for the count, the current row and to draw a row before focusing it.
 */
export interface ListWalker {
  count: () => number;
  /** The focused row, else the open one; -1 when neither is in the list. */
  current: () => number;
  /** How many rows a screen holds: the distance of Page Up and Page Down. */
  page: () => number;
  /** Draws the row at once (it may lie far outside the view) and returns its link. */
  draw: (index: number) => HTMLElement | null;
}

// Inside these the arrows choose items or move the caret, so the walk leaves them alone.
const OWN_ARROWS = [
  '[role="combobox"]',
  '[role="listbox"]',
  '[role="menu"]',
  '[role="menubar"]',
  'select',
  'textarea',
  '[contenteditable]:not([contenteditable="false"])',
].join(',');

function ownsArrows(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(OWN_ARROWS) !== null;
}

function currentRow(rows: readonly HTMLElement[]): number {
  const active = document.activeElement;
  // Focus on the row's link, or on something of the row beside it (its check box).
  const focused = rows.findIndex(
    (row) =>
      row === active ||
      (active !== null && row.closest(`[${LIST_ITEM_ATTRIBUTE}]`)?.contains(active) === true),
  );
  if (focused >= 0) return focused;
  return rows.findIndex((row) => row.getAttribute('aria-current') === 'true');
}

interface WalkEvent extends KeyLike {
  target: EventTarget | null;
  preventDefault: () => void;
}

/** The rows a screen of the pane holds, by the first row's height; a guess where nothing is laid out. */
function domPage(pane: HTMLElement, rows: readonly HTMLElement[]): number {
  const height = rows[0]?.getBoundingClientRect().height ?? 0;
  const body = rows[0]?.closest<HTMLElement>('.list-pane__body') ?? pane;
  return height > 0 ? Math.max(1, Math.floor(body.clientHeight / height) - 1) : 10;
}

/**
 * Handles a key press inside the pane: moves focus to the target row, scrolls it into view by the least
 * movement and consumes the key. Leaves the key alone when it is not a walk key, comes from a control with arrows
 * of its own, the pane has no rows, or the walk stands at an edge. Returns whether the key was consumed. With a
 * walker the rows are the walker's; without one, the rows drawn in the pane.
 */
export function walkList(pane: HTMLElement, event: WalkEvent, walker: ListWalker | null = null): boolean {
  const step = walkStep(event);
  if (step === null || ownsArrows(event.target)) return false;
  let row: HTMLElement | null | undefined;
  if (walker === null) {
    const rows = Array.from(pane.querySelectorAll<HTMLElement>(`[${LIST_ROW_ATTRIBUTE}]`));
    const target = walkTarget(rows.length, currentRow(rows), step, domPage(pane, rows));
    row = target === null ? undefined : rows[target];
  } else {
    const target = walkTarget(walker.count(), walker.current(), step, walker.page());
    row = target === null ? undefined : walker.draw(target);
  }
  if (row === undefined || row === null) return false;
  event.preventDefault();
  row.focus({ preventScroll: true });
  // Missing in some test environments; a real web view always has it.
  if (typeof row.scrollIntoView === 'function') row.scrollIntoView({ block: 'nearest' });
  return true;
}
