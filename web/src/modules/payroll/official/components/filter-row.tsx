import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import type { StateOptionOut } from '@/shared/official/types';
import { useSearchState } from '@/shared/routing/use-search-state';
import { ListSearch } from '@/shared/ui/list-search';
import { FreshnessLabel } from '@/shared/ui/screen-state';

import { stateFilter, withStateFilter } from '../model/route';

interface FilterRowProps {
  states: readonly StateOptionOut[];
  caption: string;
  /** When the shown rows were received. */
  receivedAt: string | null;
}

/** The surname search and the state filter, both in the address, and what the grid shows of the period. */
export function FilterRow({ states, caption, receivedAt }: FilterRowProps) {
  const { state: search, update } = useSearchState();
  const current = stateFilter(search);
  return (
    <div className="official-filters">
      <div className="official-filters__search">
        <span className="official-filters__label" aria-hidden="true">
          Фамилия
        </span>
        <ListSearch label="Фамилия" placeholder="начните вводить фамилию" />
      </div>
      <div className="official-filters__state">
        <SelectField
          id="official-state-filter"
          label="Состояние"
          value={current === '' ? NO_VALUE : current}
          noneLabel="все состояния"
          options={states.map((state) => ({ value: state.code, label: state.title }))}
          onChange={(value) => {
            update((now) => withStateFilter(now, value === NO_VALUE ? null : value), { replace: true });
          }}
        />
      </div>
      <div className="official-filters__caption">
        <span>{caption}</span>
        <FreshnessLabel generatedAt={receivedAt} />
      </div>
    </div>
  );
}
