import { CardTab, CardTabsList } from '@/layout/panes/card-tabs';
import type { EmploymentView, PeopleView } from '@/shared/people/types';
import type { ListResponse } from '@/shared/api/wire';
import type { SearchState } from '@/shared/routing/search';

import { sameView, viewSwitchHref } from '../model/route';
import { viewSwitcher } from '../model/rules';

import '../people.css';

interface ViewSwitcherProps {
  views: ListResponse<EmploymentView> | undefined;
  current: PeopleView;
  search: SearchState;
}

/**
 * The registry's slices by employment type: "Все", then the server's slices with their counts. Hidden when no
 * slice is smaller than the registry and the open view is among them (a switch that cannot change the list);
 * a view the answer does not hold keeps an item of its own, so a link to a deleted type still says which slice
 * is open.
 */
export function ViewSwitcher({ views, current, search }: ViewSwitcherProps) {
  if (views === undefined) return null;
  const switcher = viewSwitcher(views, current);
  if (!switcher.visible) return null;
  return (
    <CardTabsList label="Срезы реестра">
      {switcher.items.map((item) => (
        <CardTab key={item.slug} to={viewSwitchHref(item.view, search)} active={sameView(item.view, current)}>
          {item.title}
          {item.count !== null && <span className="people-view-count">{item.count}</span>}
        </CardTab>
      ))}
    </CardTabsList>
  );
}
