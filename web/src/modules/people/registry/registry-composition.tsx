import { UserRound } from 'lucide-react';
import { Link } from 'react-router';

import type { PeopleView } from '@/shared/people/types';
import type { SearchState } from '@/shared/routing/search';
import { EmptyState } from '@/shared/ui/empty-state';

import { PEOPLE_FILTERS, peopleHref, withPeopleFilter } from '../model/route';
import { compositionHeading, compositionSubtitle, type Composition } from '../model/rules';

import '../people.css';

interface RegistryCompositionProps {
  composition: Composition;
  narrowed: boolean;
  view: PeopleView;
  search: SearchState;
  /** Opens the new-employee wizard; absent for those who may not create people. */
  onCreate?: (() => void) | undefined;
}

/**
 * Who is in the registry by status, in the right column while nobody is selected. Each status is a link that
 * narrows the list to it; the bars compare the counts with the largest one.
 */
export function СоставРеестра({ composition, narrowed, view, search, onCreate }: RegistryCompositionProps) {
  const headingId = 'people-composition-heading';
  return (
    <section className="people-composition" aria-labelledby={headingId}>
      <h3 id={headingId} className="detail-heading">
        {compositionHeading(narrowed)}
      </h3>
      <p className="people-composition__subtitle">{compositionSubtitle(composition.count)}</p>
      <table className="people-composition__table">
        <tbody>
          {composition.rows.map((row) => (
            <tr key={row.status}>
              <th scope="row" className="people-composition__status">
                <Link
                  to={peopleHref(
                    view,
                    undefined,
                    withPeopleFilter(search, PEOPLE_FILTERS.status, row.status),
                  )}
                  className="people-link"
                >
                  {row.title}
                </Link>
              </th>
              <td className="people-composition__count tabular-nums">{row.count}</td>
              <td className="people-composition__bar-cell" aria-hidden="true">
                <span
                  className="people-composition__bar"
                  style={{ width: `${String((row.count / composition.largest) * 100)}%` }}
                />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {onCreate !== undefined && (
        <button type="button" className="people-link-button" onClick={onCreate}>
          Завести нового сотрудника
        </button>
      )}
    </section>
  );
}

/** The right column while nobody is selected and the composition cannot be told truthfully. */
export function NobodySelected({ onCreate }: { onCreate?: (() => void) | undefined }) {
  return (
    <EmptyState
      icon={UserRound}
      title="Человек не выбран"
      description="Выберите человека в списке слева — здесь откроется его карточка: контакты и статус, документы, назначения с тарифом и история статусов."
      {...(onCreate === undefined
        ? {}
        : {
            action: (
              <button type="button" className="people-link-button" onClick={onCreate}>
                Завести нового сотрудника
              </button>
            ),
          })}
    />
  );
}
