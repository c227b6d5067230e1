import { ChevronDown, Funnel } from 'lucide-react';
import { useId, useMemo, useRef, useState, type ReactNode } from 'react';

import { FreshnessLabel } from '@/shared/ui/screen-state';

import { walkList, type ListWalker } from './list-keyboard';
import { ListPaneContext } from './list-pane-context';

import './panes.css';

/** `числа`: amounts and badges in the rows; `имена`: long names and addresses (the people and sites lists). */
export type ListPaneWidth = 'числа' | 'имена';

export interface ListPaneProps {
  /** What is listed and how many ("281 человек"); always shown. */
  caption: string;
  /** The moment of the server data shown (the answer's `generated_at`); absent or null: no freshness label. */
  sliceAt?: string | null;
  viewSwitcher?: ReactNode;
  /** What is not a filter and so is not hidden with them: whose posts are listed, the desk's ordering. */
  note?: ReactNode;
  /** Stays in view at all times, apart from the filters. */
  search?: ReactNode;
  /** The filters, one under another, in a drawer closed by default. */
  filters?: ReactNode;
  /** Names of the filters in force ("статус", "регион"), empty when none. */
  appliedFilters?: readonly string[];
  width?: ListPaneWidth;
  /** The action bar for ticked rows, pinned under the rows. */
  footer?: ReactNode;
  /** The rows (ListRow, drawn through VirtualRows on long lists), or the list's skeleton, empty or error state. */
  children: ReactNode;
}

const WIDTH_CLASS: Record<ListPaneWidth, string> = { числа: 'list-pane--numbers', имена: 'list-pane--names' };

/** "Отборы", or "Отбор: статус, регион" when filters are applied. */
export function filterToggleText(applied: readonly string[]): string {
  return applied.length === 0 ? 'Отборы' : `Отбор: ${applied.join(', ')}`;
}

function FilterDrawer({ applied, children }: { applied: readonly string[]; children: ReactNode }) {
  // Kept in the pane, not in the address: a link must not open a colleague's drawer.
  const [open, setOpen] = useState(false);
  const contentId = useId();
  return (
    <div className="filter-drawer">
      <button
        type="button"
        className="filter-drawer__toggle"
        aria-expanded={open}
        aria-controls={contentId}
        onClick={() => {
          setOpen((value) => !value);
        }}
      >
        <Funnel className="filter-drawer__icon" aria-hidden="true" />
        <span className="filter-drawer__text">{filterToggleText(applied)}</span>
        <ChevronDown
          className={`filter-drawer__chevron${open ? ' filter-drawer__chevron--open' : ''}`}
          aria-hidden="true"
        />
      </button>
      <div id={contentId} className="filter-drawer__content" hidden={!open}>
        {children}
      </div>
    </div>
  );
}

/**
 * The list column of a section screen: a header (caption with the freshness label, the optional view switcher,
 * note, search and filter drawer), the scrolling rows, and the optional footer pinned under them. The keyboard
 * walk is attached to the whole pane, so Up and Down work from the search field too.
 */
export function ListPane({
  caption,
  sliceAt,
  viewSwitcher,
  note,
  search,
  filters,
  appliedFilters = [],
  width = 'числа',
  footer,
  children,
}: ListPaneProps) {
  const pane = useRef<HTMLElement>(null);
  const body = useRef<HTMLDivElement>(null);
  const walker = useRef<ListWalker>(null);
  const context = useMemo(() => ({ body, walker }), []);
  const captionId = useId();
  return (
    <section
      ref={pane}
      className={`list-pane ${WIDTH_CLASS[width]}`}
      aria-labelledby={captionId}
      onKeyDown={(event) => {
        if (pane.current !== null) walkList(pane.current, event, walker.current);
      }}
    >
      <header className="list-pane__header">
        <div className="list-pane__caption-line">
          <h2 id={captionId} className="list-pane__caption">
            {caption}
          </h2>
          {sliceAt !== undefined && sliceAt !== null && <FreshnessLabel generatedAt={sliceAt} />}
        </div>
        {viewSwitcher}
        {note}
        {search}
        {filters !== undefined && <FilterDrawer applied={appliedFilters}>{filters}</FilterDrawer>}
      </header>
      <div ref={body} className="list-pane__body">
        <ListPaneContext value={context}>{children}</ListPaneContext>
      </div>
      {footer !== undefined && <div className="list-pane__footer">{footer}</div>}
    </section>
  );
}
