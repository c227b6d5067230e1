// The keyboard walk through a list: arrows move between rows, Home and End go to the ends. It is attached to the
// whole list pane, so the walk can start from the search field. Enter is not handled here: rows are links, and
// Enter on a focused row opens it.

/** The attribute that marks a row's link for the walk; other links in the pane (a "new customer" link) lack it. */
export const LIST_ROW_ATTRIBUTE = 'data-list-row';
/** The attribute of the whole row around the link: the link and its check box. */
export const LIST_ITEM_ATTRIBUTE = 'data-list-item';

export type WalkStep = 1 | -1 | 'first' | 'last';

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
    default:
      return null;
  }
}

/**
 * Where the walk goes from `current` (an index, or -1 when no row is current) among `count` rows; null when it
 * stands still. At either edge it stands still rather than wrapping: on a long list a wrap reads as a jump to
 * nowhere. Without a current row Down starts at the first row and Up at the last (the walk from the search field).
 */
export function walkTarget(count: number, current: number, step: WalkStep): number | null {
  if (count === 0) return null;
  if (step === 'first') return 0;
  if (step === 'last') return count - 1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  const target = current + step;
  return target < 0 || target >= count ? null : target;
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

/**
 * Handles a key press inside the pane: moves focus to the target row, scrolls it into view by the least
 * movement and consumes the key. Leaves the key alone when it is not a walk key, comes from a control with arrows
 * of its own, the pane has no rows, or the walk stands at an edge. Returns whether the key was consumed.
 */
export function walkList(pane: HTMLElement, event: WalkEvent): boolean {
  const step = walkStep(event);
  if (step === null || ownsArrows(event.target)) return false;
  const rows = Array.from(pane.querySelectorAll<HTMLElement>(`[${LIST_ROW_ATTRIBUTE}]`));
  const target = walkTarget(rows.length, currentRow(rows), step);
  const row = target === null ? undefined : rows[target];
  if (row === undefined) return false;
  event.preventDefault();
  row.focus({ preventScroll: true });
  // Missing in some test environments; a real web view always has it.
  if (typeof row.scrollIntoView === 'function') row.scrollIntoView({ block: 'nearest' });
  return true;
}
