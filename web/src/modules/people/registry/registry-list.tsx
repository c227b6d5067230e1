import { hashKey, type UseQueryResult } from '@tanstack/react-query';
import { useCallback, useState } from 'react';

import { usePanels } from '@/layout/panels/use-panels';
import { ListPane } from '@/layout/panes/list-pane';
import { ListRow } from '@/layout/panes/list-row';
import { ListSkeleton } from '@/layout/panes/list-skeleton';
import { VirtualRows } from '@/layout/panes/virtual-rows';
import type { ListResponse } from '@/shared/api/wire';
import { PERSON_FORMS } from '@/shared/people/dictionaries';
import { handOverToStaffing } from '@/shared/people/staffing-handover';
import type { EmployeeOut, EmployeesQuery, EmploymentView, PeopleView } from '@/shared/people/types';
import type { SearchState } from '@/shared/routing/search';
import { useSearchState } from '@/shared/routing/use-search-state';
import { countLabel } from '@/shared/text/plural';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { ListSearch } from '@/shared/ui/list-search';
import { RowCheckbox } from '@/shared/ui/row-checkbox';
import { ScreenState } from '@/shared/ui/screen-state';

import { StatusBadge } from '../components/status-badge';
import {
  appliedFilterNames,
  isNarrowed,
  NEW_EMPLOYEE_PANEL_ID,
  PEOPLE_PANELS,
  rowHref,
  STAFFING_FROM_REGISTRY_ID,
  viewSlug,
  withPeopleFilter,
  type PeopleFilterKey,
} from '../model/route';
import { captionCount, partialListHint, rowsOfView } from '../model/rules';
import { BatchResultNote, BulkStatusBar, useBulkStatusForm } from './bulk-status';
import { RegistryFilters } from './registry-filters';
import { useBatchOutcome, useRowSelection } from './row-selection';
import { ViewSwitcher } from './view-switcher';

import '../people.css';

export const CREATE_REFUSAL =
  'Заводит людей кадровая служба. Вашей роли это не разрешено — попросите кадры внести человека.';

/** The second line of a row: "есть долг" first, then the site and the city, or what is missing of them. */
export function rowSubtitle(employee: EmployeeOut): string {
  const parts: string[] = [];
  if (employee.has_debt) parts.push('есть долг');
  parts.push(employee.site_name ?? 'без объекта');
  parts.push(employee.city ?? 'город не указан');
  return parts.join(' · ');
}

const employeeKey = (employee: EmployeeOut) => employee.id;

interface RegistryListProps {
  view: PeopleView;
  search: SearchState;
  rowId: string | undefined;
  query: EmployeesQuery;
  list: UseQueryResult<ListResponse<EmployeeOut>>;
  views: UseQueryResult<ListResponse<EmploymentView>>;
  canEdit: boolean;
}

/** The registry in the left column: caption, slices, search, filters, the rows, and the batch bar under them. */
export function RegistryList({ view, search, rowId, query, list, views, canEdit }: RegistryListProps) {
  const { update } = useSearchState();
  const { openPanel } = usePanels();
  const [createRefused, setCreateRefused] = useState(false);

  const listKey = hashKey([viewSlug(view), query]);
  const selection = useRowSelection(listKey);
  const outcome = useBatchOutcome(listKey);
  const { clear } = selection;
  const { remember } = outcome;
  const onBatchDone = useCallback(
    (result: Parameters<typeof remember>[0]) => {
      clear();
      remember(result);
    },
    [clear, remember],
  );
  const batch = useBulkStatusForm(onBatchDone);

  const count = captionCount(view, list.data, views.data);
  const narrowed = isNarrowed(view, search);
  const selected = [...selection.ids];

  const onFilter = (key: PeopleFilterKey, value: string) => {
    // A run of filter changes is one step of history, not one per change.
    update((current) => withPeopleFilter(current, key, value), { replace: true });
  };

  const footer =
    selected.length > 0 ? (
      <BulkStatusBar
        selected={selected}
        form={batch}
        onClearSelection={selection.clear}
        onStaff={() => {
          handOverToStaffing(selected);
          openPanel({ view: PEOPLE_PANELS.siteStaff, id: STAFFING_FROM_REGISTRY_ID });
        }}
      />
    ) : outcome.result !== null ? (
      <BatchResultNote result={outcome.result} />
    ) : undefined;

  return (
    <ListPane
      caption={count === null ? 'Люди' : countLabel(count, PERSON_FORMS)}
      sliceAt={list.data?.generated_at ?? null}
      viewSwitcher={<ViewSwitcher views={views.data} current={view} search={search} />}
      search={
        <ListSearch
          className="people-search"
          label="Поиск человека по фамилии, имени, табельному номеру или телефону"
          placeholder="Фамилия, табельный номер, телефон"
        />
      }
      filters={<RegistryFilters search={search} onChange={onFilter} query={query} />}
      appliedFilters={appliedFilterNames(search)}
      width="имена"
      {...(footer === undefined ? {} : { footer })}
    >
      <ScreenState
        data={list.data}
        error={list.error}
        subject="реестр людей"
        isEmpty={(data) => rowsOfView(view, data.items).length === 0}
        loading={<ListSkeleton />}
        generatedAt={null}
        onRetry={() => void list.refetch()}
        empty={
          narrowed ? (
            <EmptyState
              narrowed
              title="Под этот отбор людей нет"
              description="Список пуст из-за наложенного отбора или выбранного среза, а не потому, что людей нет вовсе. Снимите поиск и фильтры либо вернитесь к представлению «Все»."
            />
          ) : (
            <EmptyState
              illustration="люди"
              title="В реестре пока никого нет"
              description="Ни один человек ещё не заведён. Заведите первого — дальше его можно будет поставить на объект и назначить тариф."
            />
          )
        }
      >
        {(data) => {
          const rows = rowsOfView(view, data.items);
          const partial = partialListHint(data.items.length, data.total);
          return (
            <div className="people-rows">
              <VirtualRows
                items={rows}
                itemKey={employeeKey}
                currentKey={rowId}
                renderItem={(employee) => (
                  <ListRow
                    to={rowHref(view, employee.id, search)}
                    selected={employee.id === rowId}
                    title={employee.display_name}
                    subtitle={rowSubtitle(employee)}
                    badge={<StatusBadge status={employee.status} />}
                    selectVisible={selected.length > 0}
                    {...(canEdit
                      ? {
                          select: (
                            <RowCheckbox
                              id={`people-pick-${employee.id}`}
                              label={`Выбрать: ${employee.display_name}`}
                              checked={selection.ids.has(employee.id)}
                              onChange={(on) => {
                                selection.toggle(employee.id, on);
                              }}
                            />
                          ),
                        }
                      : {})}
                  />
                )}
              />
              <div className="people-list-end">
                {partial !== null && <p className="people-list-end__hint">{partial}</p>}
                <Button
                  compact
                  onClick={() => {
                    if (canEdit) openPanel({ view: PEOPLE_PANELS.newEmployee, id: NEW_EMPLOYEE_PANEL_ID });
                    else setCreateRefused(true);
                  }}
                >
                  Новый сотрудник
                </Button>
                <p className="people-list-end__refusal" role="status">
                  {createRefused ? CREATE_REFUSAL : null}
                </p>
              </div>
            </div>
          );
        }}
      </ScreenState>
    </ListPane>
  );
}
