import type { ReactNode } from 'react';
import { Link } from 'react-router';

import { LIST_ITEM_ATTRIBUTE, LIST_ROW_ATTRIBUTE } from './list-keyboard';

import './panes.css';

export interface ListRowProps {
  /** The address the row opens, with the screen's state (filters, search, tab) already in it. */
  to: string;
  selected: boolean;
  title: ReactNode;
  subtitle?: ReactNode;
  /** Sits at the right of the second line, so it never cuts the title. */
  badge?: ReactNode;
  /**
   * Further lines under the second one, for rows whose figures need them (the breakdown of a balance); only
   * when they apply, so that an ordinary row keeps its two lines.
   */
  extra?: ReactNode;
  /** A check box for picking rows; it sits left of the link, outside it, so a click on it never opens the row. */
  select?: ReactNode;
  /** Show every row's check box (screens set it as soon as any row is ticked). */
  selectVisible?: boolean;
}

/**
 * The one row of every list of every section: title over the whole width, then subtitle and badge. A different
 * kind of row is a different view, never a different row.
 */
export function ListRow({
  to,
  selected,
  title,
  subtitle,
  badge,
  extra,
  select,
  selectVisible = false,
}: ListRowProps) {
  const classes = ['list-row'];
  if (selected) classes.push('list-row--selected');
  if (select !== undefined) classes.push('list-row--selectable');
  if (selectVisible) classes.push('list-row--select-visible');
  const item = { [LIST_ITEM_ATTRIBUTE]: '' };
  const row = { [LIST_ROW_ATTRIBUTE]: '' };
  return (
    <div className={classes.join(' ')} {...item}>
      {select !== undefined && <div className="list-row__select">{select}</div>}
      <Link to={to} className="list-row__link" aria-current={selected ? 'true' : undefined} {...row}>
        <span className="list-row__title">{title}</span>
        {(subtitle !== undefined || badge !== undefined) && (
          <span className="list-row__second">
            <span className="list-row__subtitle">{subtitle}</span>
            {badge !== undefined && <span className="list-row__badge">{badge}</span>}
          </span>
        )}
        {extra}
      </Link>
    </div>
  );
}
