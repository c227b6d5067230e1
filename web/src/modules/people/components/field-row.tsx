import { Building2 } from 'lucide-react';
import { Link } from 'react-router';

import type { FieldRowModel } from '../card/overview-rows';
import { Badge } from './status-badge';

import '../people.css';

/** One labelled value of a card: the value, or the wording of its emptiness and what follows from it. */
export function FieldRow({ row }: { row: FieldRowModel }) {
  return (
    <div className="people-field">
      <dt className="people-field__label">{row.label}</dt>
      <dd className="people-field__value">
        {row.value === null ? (
          <>
            <span className="people-field__empty">{row.empty}</span>
            {row.consequence !== undefined && (
              <span className="people-field__consequence">{row.consequence}</span>
            )}
          </>
        ) : (
          <>
            {row.href !== undefined ? (
              <Link to={row.href} className="people-link">
                <Building2 aria-hidden="true" className="people-link__icon" />
                {row.value}
              </Link>
            ) : row.alarm === true ? (
              <Badge tone="red">{row.value}</Badge>
            ) : (
              <span className="people-field__text">{row.value}</span>
            )}
            {row.note !== undefined && <span className="people-field__note">{row.note}</span>}
          </>
        )}
      </dd>
    </div>
  );
}

/** A titled group of field rows. */
export function FieldGroup({ title, rows }: { title: string; rows: readonly FieldRowModel[] }) {
  return (
    <section className="card-block" aria-label={title}>
      <h3 className="card-block__title">{title}</h3>
      <dl className="people-group__rows">
        {rows.map((row) => (
          <FieldRow key={row.label} row={row} />
        ))}
      </dl>
    </section>
  );
}
