import { useQuery } from '@tanstack/react-query';
import { useId } from 'react';

import { ListPane } from '@/layout/panes/list-pane';
import { ListSkeleton } from '@/layout/panes/list-skeleton';
import { VirtualRows } from '@/layout/panes/virtual-rows';
import { personsQuery } from '@/shared/accountable/queries';
import type { PersonOut } from '@/shared/accountable/types';
import { CheckboxField } from '@/shared/forms/checkbox-field';
import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { useLegalEntities } from '@/shared/org/queries';
import { exportReconciliation } from '@/shared/reports/api';
import { ExportButton } from '@/shared/reports/export-button';
import { useSearchState } from '@/shared/routing/use-search-state';
import { Button } from '@/shared/ui/button';
import { Divider } from '@/shared/ui/divider';
import { EmptyState } from '@/shared/ui/empty-state';
import { ListSearch } from '@/shared/ui/list-search';
import { ScreenState } from '@/shared/ui/screen-state';

import { entityOptions } from '../entity-options';
import { DESK_ORDER_CHOICES, DESK_TEXTS, deskCaption, deskRows } from '../model/desk';
import {
  appliedDeskFilterNames,
  clearDeskSelection,
  deskIsNarrowed,
  MONEY_FILTERS,
  overOnly,
  personRowAddress,
  personsQueryFromSearch,
  withMoneyFilter,
} from '../model/route';
import { PersonRow } from './person-row';
import { ViewSwitch } from './view-switch';

const personKey = (person: PersonOut) => person.id;

/** The order changes the question the desk answers, so it stands beside the search, not among the filters. */
function DeskOrder() {
  const { state, update } = useSearchState();
  const name = useId();
  const current = state.filters[MONEY_FILTERS.order] === 'amount' ? 'amount' : 'age';
  return (
    <div className="money-order" role="radiogroup" aria-label="Порядок списка">
      {DESK_ORDER_CHOICES.map((choice) => (
        <label
          key={choice.value}
          className={`money-order__choice${choice.value === current ? ' money-order__choice--on' : ''}`}
        >
          <input
            className="money-order__radio"
            type="radio"
            name={name}
            value={choice.value}
            checked={choice.value === current}
            onChange={() => {
              update((search) =>
                withMoneyFilter(
                  search,
                  MONEY_FILTERS.order,
                  choice.value === 'amount' ? 'amount' : undefined,
                ),
              );
            }}
          />
          {choice.label}
        </label>
      ))}
    </div>
  );
}

function DeskFilters() {
  const { state, update } = useSearchState();
  const entities = useLegalEntities();
  const entity = state.filters[MONEY_FILTERS.entity];
  return (
    <>
      <SelectField
        id="money-desk-entity"
        label={DESK_TEXTS.entityFilter}
        value={entity === undefined || entity === '' ? NO_VALUE : entity}
        onChange={(value) => {
          update((search) =>
            withMoneyFilter(search, MONEY_FILTERS.entity, value === NO_VALUE ? undefined : value),
          );
        }}
        options={entityOptions(entities.data?.items, entity)}
        noneLabel={DESK_TEXTS.entityNone}
        placeholder={DESK_TEXTS.entityPlaceholder}
        pending={entities.isPending}
        failed={entities.data === undefined && entities.isError}
        failedError={entities.error}
        emptyNote={DESK_TEXTS.entityEmpty}
      />
      <CheckboxField
        id="money-desk-over"
        label={DESK_TEXTS.overSwitch}
        checked={overOnly(state)}
        onChange={(checked) => {
          update((search) => withMoneyFilter(search, MONEY_FILTERS.over, checked ? 'true' : undefined));
        }}
      />
      <Divider />
      <ExportButton
        fetchFile={() =>
          exportReconciliation(entity === undefined || entity === '' ? {} : { legal_entity_id: entity })
        }
      />
    </>
  );
}

/** The accountable desk: everyone who holds company money, in the server's order (by age, or by amount). */
export function DeskList({ rowId }: { rowId: string | undefined }) {
  const { state, update } = useSearchState();
  const persons = useQuery(personsQuery(personsQueryFromSearch(state)));
  const over = overOnly(state);
  const narrowed = deskIsNarrowed(state);
  return (
    <ListPane
      caption={deskCaption(persons.data, over)}
      sliceAt={persons.data?.generated_at ?? null}
      viewSwitcher={<ViewSwitch current="accountable" />}
      note={<DeskOrder />}
      search={
        <ListSearch
          className="money-search"
          label={DESK_TEXTS.searchLabel}
          placeholder={DESK_TEXTS.searchPlaceholder}
        />
      }
      filters={<DeskFilters />}
      appliedFilters={appliedDeskFilterNames(state)}
    >
      <ScreenState
        data={persons.data}
        error={persons.error}
        subject={DESK_TEXTS.errorSubject}
        isEmpty={(data) => deskRows(data.items, over).length === 0}
        loading={<ListSkeleton />}
        generatedAt={null}
        onRetry={() => {
          void persons.refetch();
        }}
        empty={
          narrowed ? (
            <EmptyState
              narrowed
              title={DESK_TEXTS.narrowedEmptyTitle}
              description={DESK_TEXTS.narrowedEmptyText}
              action={
                <Button
                  size="small"
                  onClick={() => {
                    update(clearDeskSelection);
                  }}
                >
                  {DESK_TEXTS.clearSelection}
                </Button>
              }
            />
          ) : (
            <EmptyState
              illustration="деньги"
              title={DESK_TEXTS.emptyTitle}
              description={DESK_TEXTS.emptyText}
            />
          )
        }
      >
        {(data) => (
          <VirtualRows
            as="ul"
            className="money-desk__rows"
            label={DESK_TEXTS.listLabel}
            items={deskRows(data.items, over)}
            itemKey={personKey}
            currentKey={rowId}
            renderItem={(person) => (
              <PersonRow
                person={person}
                to={personRowAddress(state, person.id)}
                selected={person.id === rowId}
              />
            )}
          />
        )}
      </ScreenState>
    </ListPane>
  );
}
