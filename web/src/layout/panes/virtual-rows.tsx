import {
  defaultRangeExtractor,
  observeElementRect,
  useVirtualizer,
  type Range,
  type Virtualizer,
} from '@tanstack/react-virtual';
import {
  memo,
  useCallback,
  useContext,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { flushSync } from 'react-dom';

import { LIST_ROW_ATTRIBUTE, type ListWalker } from './list-keyboard';
import { ListPaneContext } from './list-pane-context';

import './panes.css';

/**
 * A two-line row with its check box and border, until the first row is drawn; from then on the rows not drawn yet
 * are taken to be as high as that one. An estimate that matches spares the list re-adding thousands of offsets
 * each time a newly drawn row turns out a few pixels off.
 */
const ESTIMATED_ROW_HEIGHT = 53;
// A wheel notch moves about three rows; fewer rows in reserve show a white band before the next frame.
const OVERSCAN = 8;

export interface VirtualRowsProps<Item> {
  items: readonly Item[];
  /** A stable key per item (its id): the drawn row, its focus and its measured height follow it across reloads. */
  itemKey: (item: Item) => string;
  /** One ListRow for the item. */
  renderItem: (item: Item, index: number) => ReactNode;
  /** The key of the open row: the walk starts from it when no row has focus. */
  currentKey?: string | undefined;
  /** `ul` where the screen's rows were a list of `li` already; a `div` with the list role otherwise. */
  as?: 'div' | 'ul';
  className?: string;
  label?: string;
}

/**
 * The indices to draw: the window in view with its reserve, and the focused row wherever it is, so that focus
 * never falls to the page when the row scrolls away under the wheel. Sorted, each once.
 */
export function drawnIndices(range: Range, pinned: number): number[] {
  const indices = defaultRangeExtractor(range);
  if (pinned < 0 || pinned >= range.count || indices.includes(pinned)) return indices;
  return [...indices, pinned].sort((a, b) => a - b);
}

/**
 * The size of the scrolling body. Where nothing is laid out yet (a document without layout, a pane not shown) it
 * reads as zero, and the list would draw no row at all: a window's height of rows is drawn instead.
 */
function observeBody(
  instance: Virtualizer<HTMLDivElement, Element>,
  report: (rect: { width: number; height: number }) => void,
) {
  return observeElementRect(instance, (rect) => {
    report(rect.height > 0 ? rect : { width: rect.width, height: window.innerHeight });
  });
}

interface DrawnItemProps<Item> {
  tag: 'div' | 'li';
  measure: (element: HTMLElement | null) => void;
  item: Item;
  index: number;
  size: number;
  top: number;
  renderItem: (item: Item, index: number) => ReactNode;
}

function DrawnItemOf<Item>({ tag: Tag, measure, item, index, size, top, renderItem }: DrawnItemProps<Item>) {
  return (
    <Tag
      ref={measure}
      className="virtual-rows__item"
      {...(Tag === 'div' ? { role: 'listitem' } : {})}
      aria-setsize={size}
      aria-posinset={index + 1}
      data-index={index}
      style={{ transform: `translateY(${String(top)}px)` }}
    >
      {renderItem(item, index)}
    </Tag>
  );
}

// A scroll step draws the rows that came into view; the rows that stay keep their place and are not drawn again.
const DrawnItem = memo(DrawnItemOf) as typeof DrawnItemOf;

/**
 * The rows of a list pane, of which only those in view (and a few in reserve) are in the document: a registry of
 * thousands of people costs what a screenful costs. Every row keeps its place in the list for assistive technology
 * (aria-posinset of aria-setsize), and the pane's keyboard walk reaches rows not drawn yet through the walker this
 * list lends the pane.
 */
export function VirtualRows<Item>({
  items,
  itemKey,
  renderItem,
  currentKey,
  as = 'div',
  className,
  label,
}: VirtualRowsProps<Item>) {
  const pane = useContext(ListPaneContext);
  const list = useRef<HTMLElement>(null);
  const [offset, setOffset] = useState(0);
  // The key of the focused row, drawn even out of view; the key, not the index, so a reload keeps it.
  const [focusedKey, setFocusedKey] = useState<string | null>(null);

  const keys = useMemo(() => items.map(itemKey), [items, itemKey]);
  const indexOfKey = useMemo(() => new Map(keys.map((key, index) => [key, index])), [keys]);
  const pinned = focusedKey === null ? -1 : (indexOfKey.get(focusedKey) ?? -1);

  // The body is found from the list itself: on the first drawing the list's layout effects run before the pane's
  // body has its ref, and a list that saw no scrolling element would draw nothing until the next change.
  const scroller = useCallback(
    () => list.current?.closest<HTMLDivElement>('.list-pane__body') ?? pane?.body.current ?? null,
    [pane],
  );
  const [estimate, setEstimate] = useState(ESTIMATED_ROW_HEIGHT);
  const firstMeasured = useRef<number | null>(null);
  const estimateSize = useCallback(() => estimate, [estimate]);
  const measureRow = useCallback(
    (element: Element) => {
      const height = element.getBoundingClientRect().height;
      if (height <= 0) return estimate;
      firstMeasured.current ??= height;
      return height;
    },
    [estimate],
  );
  const getItemKey = useCallback((index: number) => keys[index] ?? index, [keys]);
  const rangeExtractor = useCallback((range: Range) => drawnIndices(range, pinned), [pinned]);
  // The virtualiser's functions change as it measures; this component is not memoised for that reason.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer<HTMLDivElement, Element>({
    count: items.length,
    getScrollElement: scroller,
    estimateSize,
    overscan: OVERSCAN,
    getItemKey,
    rangeExtractor,
    scrollMargin: offset,
    observeElementRect: observeBody,
    measureElement: measureRow,
  });

  const drawn = virtualizer.getVirtualItems();
  // Once rows are drawn, the first one's height stands for the rows not drawn yet.
  useLayoutEffect(() => {
    const measured = firstMeasured.current;
    if (measured !== null && Math.abs(measured - estimate) >= 0.5) setEstimate(measured);
  }, [estimate, drawn.length]);

  // Where the list starts inside the scrolling body: whatever the screen puts above the rows scrolls with them.
  useLayoutEffect(() => {
    const body = scroller();
    if (list.current === null || body === null) return;
    const top = list.current.getBoundingClientRect().top - body.getBoundingClientRect().top + body.scrollTop;
    setOffset(Math.max(0, Math.round(top)));
  }, [scroller, items.length]);

  const state = useRef({ keys, indexOfKey, currentKey, virtualizer, estimate });
  state.current = { keys, indexOfKey, currentKey, virtualizer, estimate };

  useLayoutEffect(() => {
    if (pane === null) return undefined;
    const walker: ListWalker = {
      count: () => state.current.keys.length,
      current: () => {
        const { indexOfKey: where, currentKey: open } = state.current;
        const item = document.activeElement?.closest<HTMLElement>('[data-index]');
        if (item !== null && item !== undefined && list.current?.contains(item) === true) {
          return Number(item.dataset.index);
        }
        return open === undefined ? -1 : (where.get(open) ?? -1);
      },
      page: () => {
        const height = state.current.virtualizer.scrollRect?.height ?? 0;
        return Math.max(1, Math.floor(height / state.current.estimate) - 1);
      },
      draw: (index) => {
        const key = state.current.keys[index];
        if (key === undefined) return null;
        flushSync(() => {
          setFocusedKey(key);
        });
        return (
          list.current?.querySelector<HTMLElement>(
            `[data-index="${String(index)}"] [${LIST_ROW_ATTRIBUTE}]`,
          ) ?? null
        );
      },
    };
    pane.walker.current = walker;
    return () => {
      if (pane.walker.current === walker) pane.walker.current = null;
    };
  }, [pane]);

  const Tag = as;
  const ItemTag = as === 'ul' ? 'li' : 'div';
  return (
    <Tag
      ref={(element: HTMLElement | null) => {
        list.current = element;
      }}
      className={['virtual-rows', className].filter(Boolean).join(' ')}
      {...(as === 'div' ? { role: 'list' } : {})}
      aria-label={label}
      style={{ height: virtualizer.getTotalSize() }}
      onFocus={(event) => {
        const item = event.target.closest<HTMLElement>('[data-index]');
        const key = item === null ? undefined : keys[Number(item.dataset.index)];
        if (key !== undefined) setFocusedKey(key);
      }}
      onBlur={(event) => {
        if (!(event.relatedTarget instanceof Node) || !event.currentTarget.contains(event.relatedTarget)) {
          setFocusedKey(null);
        }
      }}
    >
      {drawn.map((row) => {
        const item = items[row.index];
        if (item === undefined) return null;
        return (
          <DrawnItem
            key={row.key}
            tag={ItemTag}
            measure={virtualizer.measureElement}
            item={item}
            index={row.index}
            size={items.length}
            top={row.start - offset}
            renderItem={renderItem}
          />
        );
      })}
    </Tag>
  );
}
