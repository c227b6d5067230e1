import type { CSSProperties } from 'react';

import './states.css';

interface SkeletonProps {
  /** Any CSS length; the block fills its container's width by default. */
  width?: string;
  height?: string;
  className?: string;
}

/** A pulsing block standing where something will appear; never fake data. */
export function Skeleton({ width, height = '1rem', className }: SkeletonProps) {
  const style: CSSProperties = { height, ...(width === undefined ? {} : { width }) };
  return <span className={`skeleton${className === undefined ? '' : ` ${className}`}`} style={style} />;
}

interface GridSkeletonProps {
  /** The band of four values that stands above some tables. */
  band?: boolean;
  rows?: number;
}

/** The shape of a table while its first answer is on its way: a header bar and rows, optionally values above. */
export function GridSkeleton({ band = false, rows = 8 }: GridSkeletonProps) {
  return (
    <div className="grid-skeleton" aria-hidden="true">
      {band && (
        <div className="grid-skeleton__band">
          {[0, 1, 2, 3].map((index) => (
            <Skeleton key={index} height="2.75rem" />
          ))}
        </div>
      )}
      <Skeleton height="2rem" />
      <div className="grid-skeleton__rows">
        {Array.from({ length: rows }, (_, index) => (
          <Skeleton key={index} height="1.5rem" />
        ))}
      </div>
    </div>
  );
}
