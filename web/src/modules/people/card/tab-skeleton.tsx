import { Skeleton } from '@/shared/ui/skeleton';

import '../people.css';

/** Stands for a tab's content while its first answer is on its way: pulsing lines, never fake rows. */
export function TabSkeleton({ lines, height = '1.5rem' }: { lines: number; height?: string }) {
  return (
    <div className="people-skeleton" aria-hidden="true">
      {Array.from({ length: lines }, (_, index) => (
        <Skeleton key={index} height={height} />
      ))}
    </div>
  );
}
