import { joinClasses } from './grid-dom';
import type { CellState, GridColumn } from './types';

interface FooterProps<Row> {
  columns: readonly GridColumn<Row>[];
  stickyLefts: readonly (number | null)[];
  footers: readonly (CellState | null)[];
}

export function GridFooter<Row>({ columns, stickyLefts, footers }: FooterProps<Row>) {
  return (
    <tfoot>
      <tr role="row" className="data-grid__row">
        {columns.map((column, index) => {
          const footer = footers[index] ?? null;
          const left = stickyLefts[index] ?? null;
          return (
            <td
              key={column.id}
              role="gridcell"
              className={joinClasses(
                'data-grid__foot',
                `data-grid__cell--${column.align}`,
                left !== null && 'data-grid__foot--sticky',
                footer?.className,
              )}
              style={left === null ? undefined : { left }}
            >
              {footer === null ? null : footer.render === undefined ? (
                footer.text
              ) : (
                <div className="data-grid__content">{footer.render}</div>
              )}
            </td>
          );
        })}
      </tr>
    </tfoot>
  );
}
