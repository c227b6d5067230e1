import { Link } from 'react-router';

import { buildPath } from '@/shared/routing/paths';
import { buildSearch } from '@/shared/routing/search';
import { useSearchState } from '@/shared/routing/use-search-state';

import {
  MONEY_SECTION,
  MONEY_VIEW_TITLES,
  MONEY_VIEWS,
  searchAfterViewSwitch,
  type MoneyView,
} from '../model/route';

/**
 * The section's tab strip: "Подотчёт", "Очередь приёмки", "Расход". Only the legal entity and the person travel
 * to the other view; the rest of the address means something else there.
 */
export function ViewSwitch({ current }: { current: MoneyView }) {
  const { state } = useSearchState();
  const carried = buildSearch(searchAfterViewSwitch(state));
  return (
    <nav className="money-views" aria-label="Представления раздела «Деньги»">
      {MONEY_VIEWS.map((view) => (
        <Link
          key={view}
          className={`money-views__tab${view === current ? ' money-views__tab--current' : ''}`}
          to={`${buildPath({ section: MONEY_SECTION, view })}${carried}`}
          aria-current={view === current ? 'page' : undefined}
        >
          {MONEY_VIEW_TITLES[view]}
        </Link>
      ))}
    </nav>
  );
}
