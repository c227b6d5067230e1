import { useId, type ReactNode } from 'react';

import { printHidden } from '@/layout/frame/print-rules';

import './panes.css';

export interface DetailPaneProps {
  title?: ReactNode;
  /** Buttons acting on the open object; not printed. */
  actions?: ReactNode;
  /** The card's tab strip (CardTabsList); not printed. */
  tabs?: ReactNode;
  children: ReactNode;
}

/**
 * The detail column: everything right of the list, on the weak background. The header is drawn only when a
 * title, actions or tabs are given; without them the whole height goes to the content (placeholders and
 * full-screen states).
 */
export function DetailPane({ title, actions, tabs, children }: DetailPaneProps) {
  const titleId = useId();
  const header = title !== undefined || actions !== undefined || tabs !== undefined;
  return (
    <section className="detail-pane" {...(title === undefined ? {} : { 'aria-labelledby': titleId })}>
      {header && (
        <header className={`detail-pane__header${tabs === undefined ? '' : ' detail-pane__header--tabs'}`}>
          <div className="detail-pane__line">
            {title !== undefined && (
              <h2 id={titleId} className="detail-pane__title">
                {title}
              </h2>
            )}
            {actions !== undefined && (
              <div className="detail-pane__actions" {...printHidden}>
                {actions}
              </div>
            )}
          </div>
          {tabs !== undefined && <div {...printHidden}>{tabs}</div>}
        </header>
      )}
      <div className="detail-pane__content">{children}</div>
    </section>
  );
}

interface SectionScreenProps {
  /** The list column (ListPane); leave out for a view whose rows have nothing to select (a funnel, a journal). */
  list?: ReactNode;
  /** The detail column (DetailPane), full width when there is no list. */
  children: ReactNode;
}

/** The skeleton of every section screen: the list column on the left and the detail column to its right. */
export function SectionScreen({ list, children }: SectionScreenProps) {
  return (
    <div className="section-screen">
      {list}
      {children}
    </div>
  );
}
