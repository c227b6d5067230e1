import { memo, type JSX } from 'react';

import { joinClasses } from './grid-dom';
import { HeaderHint } from './header-hint';
import type { GridColumn } from './types';

interface HeaderProps<Row> {
  columns: readonly GridColumn<Row>[];
  stickyLefts: readonly (number | null)[];
  gridId: string;
}

export const GridHeader = memo(function GridHeader<Row>({ columns, stickyLefts, gridId }: HeaderProps<Row>) {
  return (
    <thead>
      <tr role="row" aria-rowindex={1}>
        {columns.map((column, index) => {
          const left = stickyLefts[index] ?? null;
          const hintId = `${gridId}-hint-${String(index)}`;
          const hasHint = column.hint !== undefined && column.hint !== '';
          return (
            <th
              key={column.id}
              role="columnheader"
              scope="col"
              className={joinClasses(
                'data-grid__head',
                `data-grid__head--${column.align}`,
                left !== null && 'data-grid__head--sticky',
                column.headClassName,
              )}
              style={left === null ? undefined : { left }}
              aria-describedby={hasHint ? hintId : undefined}
            >
              <span className="data-grid__head-title">
                {hasHint ? <HeaderHint title={column.title} hint={column.hint ?? ''} /> : column.title}
              </span>
              {column.subtitle !== undefined && column.subtitle !== '' && (
                <span className="data-grid__head-subtitle">{column.subtitle}</span>
              )}
              {hasHint && (
                // Read by assistive technology as the header's description; the tooltip is for the eye.
                <span id={hintId} hidden>
                  {column.hint}
                </span>
              )}
            </th>
          );
        })}
      </tr>
    </thead>
  );
}) as <Row>(props: HeaderProps<Row>) => JSX.Element;
