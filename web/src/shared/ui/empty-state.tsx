import { FunnelX, Inbox, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

import { EmptyPicture } from './pictures/empty-picture';
import type { ИмяКартинки } from './pictures/picture-shapes';
import './states.css';

interface EmptyStateProps {
  /** Shown in a circle when there is no picture; an inbox by default, a crossed-out filter when narrowed. */
  icon?: LucideIcon;
  /** A picture for a place where content has not appeared yet. */
  illustration?: ИмяКартинки;
  /**
   * The emptiness comes from a filter, a search or a chosen slice. A picture would reassure where the person
   * has to lift the filter, so a narrowed empty state always keeps its icon.
   */
  narrowed?: boolean;
  /** What is empty. */
  title: string;
  /** Why it is empty, as a cause. */
  description: ReactNode;
  /** The next step: a button or links. */
  action?: ReactNode;
}

/** The one empty state of the product: a new screen brings its own texts, never a second block. */
export function EmptyState({
  icon,
  illustration,
  narrowed = false,
  title,
  description,
  action,
}: EmptyStateProps) {
  const Icon = icon ?? (narrowed ? FunnelX : Inbox);
  return (
    <div className="empty-state">
      {illustration !== undefined && !narrowed ? (
        <EmptyPicture name={illustration} />
      ) : (
        <span className="state-badge state-badge--neutral" aria-hidden="true">
          <Icon />
        </span>
      )}
      <p className="empty-state__title">{title}</p>
      <p className="empty-state__description">{description}</p>
      {action !== undefined && <div className="empty-state__actions">{action}</div>}
    </div>
  );
}
