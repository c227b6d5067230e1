import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Link } from 'react-router';

import { reducedMotionWanted } from '@/shared/ui/reduced-motion';

import './panes.css';

/** One press of an arrow scrolls this far. */
export const TAB_SCROLL_STEP_PX = 160;
// Scroll positions can be fractional; an end within a pixel counts as reached.
const TOLERANCE_PX = 1;

export interface TabArrows {
  left: boolean;
  right: boolean;
}

/** Which ends of the strip hide tabs, and so show their arrow. */
export function tabArrows(scrollLeft: number, clientWidth: number, scrollWidth: number): TabArrows {
  return {
    left: scrollLeft > TOLERANCE_PX,
    right: scrollLeft + clientWidth < scrollWidth - TOLERANCE_PX,
  };
}

interface Underline {
  left: number;
  width: number;
}

function scrollBehavior(): ScrollBehavior {
  return reducedMotionWanted() ? 'auto' : 'smooth';
}

interface CardTabsListProps {
  /** What the tabs belong to, for assistive technology ("Вкладки карточки"). */
  label: string;
  children: ReactNode;
}

/**
 * The one tab strip of every card. Tabs never wrap and their labels are never shortened: when they do not fit,
 * the strip scrolls and an arrow appears at each end that hides tabs. The underline follows the active tab
 * whenever the strip's size or content changes, and the active tab is scrolled to the centre.
 */
export function CardTabsList({ label, children }: CardTabsListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const [arrows, setArrows] = useState<TabArrows>({ left: false, right: false });
  const [underline, setUnderline] = useState<Underline | null>(null);
  const activeTab = useRef<HTMLElement | null>(null);

  const measure = useCallback(() => {
    const strip = scroller.current;
    if (strip === null) return;
    const next = tabArrows(strip.scrollLeft, strip.clientWidth, strip.scrollWidth);
    setArrows((old) => (old.left === next.left && old.right === next.right ? old : next));
    const active = strip.querySelector<HTMLElement>('[aria-current="page"]');
    const line = active === null ? null : { left: active.offsetLeft, width: active.offsetWidth };
    setUnderline((old) => (old?.left === line?.left && old?.width === line?.width ? old : line));
    if (active !== activeTab.current) {
      activeTab.current = active;
      if (active !== null && typeof strip.scrollTo === 'function') {
        strip.scrollTo({
          left: active.offsetLeft - (strip.clientWidth - active.offsetWidth) / 2,
          behavior: scrollBehavior(),
        });
      }
    }
  }, []);

  useLayoutEffect(measure);

  useEffect(() => {
    const strip = scroller.current;
    if (strip === null) return;
    // The tab observer: any change of size, and any change inside the strip (a tab added, a label or a count
    // changed, another tab made active), measures again.
    const resize = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    resize?.observe(strip);
    for (const child of Array.from(strip.children)) resize?.observe(child);
    const mutation = new MutationObserver(measure);
    mutation.observe(strip, { subtree: true, childList: true, characterData: true, attributes: true });
    window.addEventListener('resize', measure);
    return () => {
      resize?.disconnect();
      mutation.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [measure]);

  const scrollBy = (direction: 1 | -1) => {
    const strip = scroller.current;
    if (strip === null || typeof strip.scrollBy !== 'function') return;
    strip.scrollBy({ left: direction * TAB_SCROLL_STEP_PX, behavior: scrollBehavior() });
  };

  return (
    <nav className="card-tabs" aria-label={label}>
      {arrows.left && (
        <button
          type="button"
          className="card-tabs__arrow card-tabs__arrow--left"
          aria-label="Показать вкладки левее"
          title="Показать вкладки левее"
          onClick={() => {
            scrollBy(-1);
          }}
        >
          <ChevronLeft aria-hidden="true" />
        </button>
      )}
      <div ref={scroller} className="card-tabs__scroller" onScroll={measure}>
        {children}
        {underline !== null && (
          <span
            className="card-tabs__underline"
            style={{ transform: `translateX(${underline.left}px)`, width: underline.width }}
            aria-hidden="true"
          />
        )}
      </div>
      {arrows.right && (
        <button
          type="button"
          className="card-tabs__arrow card-tabs__arrow--right"
          aria-label="Показать вкладки правее"
          title="Показать вкладки правее"
          onClick={() => {
            scrollBy(1);
          }}
        >
          <ChevronRight aria-hidden="true" />
        </button>
      )}
    </nav>
  );
}

interface CardTabProps {
  /** The card's address with this tab in it (its `tab` search value), the rest of the screen's state kept. */
  to: string;
  active: boolean;
  children: ReactNode;
}

/** A tab of a card: a link, since the tab lives in the address; the active one is marked as the current page. */
export function CardTab({ to, active, children }: CardTabProps) {
  return (
    <Link
      to={to}
      className={`card-tab${active ? ' card-tab--active' : ''}`}
      aria-current={active ? 'page' : undefined}
    >
      {children}
    </Link>
  );
}
