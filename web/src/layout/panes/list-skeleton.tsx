import { Skeleton } from '@/shared/ui/skeleton';

import './panes.css';

/** Stands for the rows only when there are none even in the cache: each row two pulsing bars. */
export function ListSkeleton({ rows = 6 }: { rows?: number }) {
  return (
    <div className="list-skeleton" aria-hidden="true">
      {Array.from({ length: rows }, (_, index) => (
        <div key={index} className="list-skeleton__row">
          <Skeleton width="66.667%" height="0.875rem" />
          <Skeleton width="83.333%" height="0.75rem" />
        </div>
      ))}
    </div>
  );
}
