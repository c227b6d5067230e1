import { useQuery } from '@tanstack/react-query';
import { useId, useMemo } from 'react';

import { NO_VALUE, SelectField, type SelectOption } from '@/shared/forms/select-field';
import { siteFilter } from '@/shared/org/keys';
import { sitesQuery } from '@/shared/org/queries';
import { exportEmployees } from '@/shared/people/api';
import {
  EMPLOYEE_STATUSES,
  GUARD_CATEGORIES,
  guardCategoryTitle,
  statusTitle,
} from '@/shared/people/dictionaries';
import type { EmployeesQuery } from '@/shared/people/types';
import { ExportButton } from '@/shared/reports/export-button';
import type { SearchState } from '@/shared/routing/search';
import { compareRussian } from '@/shared/text/collate';
import { Divider } from '@/shared/ui/divider';

import {
  debtOnly,
  exportSelection,
  filterControlValue,
  PEOPLE_FILTERS,
  type PeopleFilterKey,
} from '../model/route';
import { regionsOfSites } from '../model/rules';

import '../people.css';

const STATUS_OPTIONS: readonly SelectOption[] = EMPLOYEE_STATUSES.map((status) => ({
  value: status,
  label: statusTitle(status),
}));
const CATEGORY_OPTIONS: readonly SelectOption[] = GUARD_CATEGORIES.map((category) => ({
  value: String(category),
  label: guardCategoryTitle(category),
}));

interface RegistryFiltersProps {
  search: SearchState;
  onChange: (key: PeopleFilterKey, value: string) => void;
  /** The selection on screen; the workbook gets the same one. */
  query: EmployeesQuery;
}

/**
 * The registry's filters, one under another in the list's drawer, and the workbook of the selection under a
 * divider. The site and region lists come from the one cached list of active sites, which also gives each of
 * them its own loading and failure wording.
 */
export function RegistryFilters({ search, onChange, query }: RegistryFiltersProps) {
  const debtId = useId();
  const sites = useQuery(sitesQuery(siteFilter({ activeOnly: true })));
  const siteOptions = useMemo<SelectOption[]>(
    () =>
      (sites.data?.items ?? [])
        .filter((site) => site.is_active)
        .map((site) => ({ value: site.id, label: site.name }))
        .sort((a, b) => compareRussian(a.label, b.label)),
    [sites.data],
  );
  const regionOptions = useMemo<SelectOption[]>(
    () => regionsOfSites(sites.data?.items ?? []).map((region) => ({ value: region, label: region })),
    [sites.data],
  );
  const sitesPending = sites.data === undefined && sites.error === null;
  const sitesFailed = sites.data === undefined && sites.error !== null;

  const status = filterControlValue(search, PEOPLE_FILTERS.status);
  const category = filterControlValue(search, PEOPLE_FILTERS.category);
  const site = filterControlValue(search, PEOPLE_FILTERS.site);
  const region = filterControlValue(search, PEOPLE_FILTERS.region);
  const isSet = (value: string) => value !== NO_VALUE;

  return (
    <div className="people-filters">
      <div className="people-filters__pair">
        <SelectField
          id="people-filter-status"
          label="Статус"
          value={status}
          onChange={(value) => {
            onChange(PEOPLE_FILTERS.status, value);
          }}
          options={STATUS_OPTIONS}
          noneLabel="Любой статус"
        />
        <SelectField
          id="people-filter-category"
          label="Разряд"
          value={category}
          onChange={(value) => {
            onChange(PEOPLE_FILTERS.category, value);
          }}
          options={CATEGORY_OPTIONS}
          noneLabel="Любой разряд"
          hint={isSet(category) ? 'Разряд берётся из действующего удостоверения охранника.' : undefined}
        />
      </div>
      <SelectField
        id="people-filter-site"
        label="Объект"
        value={site}
        onChange={(value) => {
          onChange(PEOPLE_FILTERS.site, value);
        }}
        options={siteOptions}
        noneLabel="Любой объект"
        pending={sitesPending}
        failed={sitesFailed}
        failedError={sites.error}
        emptyNote="Действующих объектов нет: отбирать людей по объекту не по чему."
        hint={isSet(site) ? 'Считаются живые назначения на сегодня, а не вся история.' : undefined}
      />
      <SelectField
        id="people-filter-region"
        label="Регион"
        value={region}
        onChange={(value) => {
          onChange(PEOPLE_FILTERS.region, value);
        }}
        options={regionOptions}
        noneLabel="Любой регион"
        pending={sitesPending}
        failed={sitesFailed}
        failedError={sites.error}
        emptyNote="У объектов не проставлен регион: отбирать по нему не по чему."
        hint={isSet(region) ? 'Регион берётся у объекта, на который человек назначен сегодня.' : undefined}
      />
      <label className="people-switch" htmlFor={debtId}>
        <input
          id={debtId}
          type="checkbox"
          role="switch"
          className="people-switch__input"
          checked={debtOnly(search)}
          onChange={(event) => {
            onChange(PEOPLE_FILTERS.debt, event.target.checked ? 'true' : '');
          }}
        />
        <span className="people-switch__track" aria-hidden="true" />
        <span className="people-switch__label">Только с непогашенным долгом</span>
      </label>
      <Divider />
      <ExportButton fetchFile={() => exportEmployees(exportSelection(query))} что="реестр" />
    </div>
  );
}
