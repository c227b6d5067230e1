import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { customerFilter } from '@/shared/org/keys';
import { useCustomers, useLegalEntities } from '@/shared/org/queries';
import type { LegalEntityOut } from '@/shared/org/types';
import { statusFilterWords } from '@/shared/payroll/texts';
import { useSearchState } from '@/shared/routing/use-search-state';

import { PAYROLL_FILTERS } from '../../model/route';
import { filterValue, withRegistryFilter, type RegistryFilterKey } from '../model/route';
import { KIND_OPTIONS, REGISTRY } from '../model/texts';

/** By short name, else by full name; a closed entity only when it is the one chosen (an old link still reads). */
function entityOptions(entities: readonly LegalEntityOut[] | undefined, keep: string) {
  return (entities ?? [])
    .filter((entity) => entity.is_active || entity.id === keep)
    .map((entity) => ({
      value: entity.id,
      label: entity.short_name !== null && entity.short_name !== '' ? entity.short_name : entity.name,
    }));
}

interface RegistryFiltersProps {
  /** The server's status words once a sheet has been opened; absent before. */
  statusOptions: Readonly<Record<string, string>> | undefined;
}

/** The registry's four filters, in two columns. There is no site filter: each row is a site. */
export function RegistryFilters({ statusOptions }: RegistryFiltersProps) {
  const { state: search, update } = useSearchState();
  const entities = useLegalEntities();
  const customers = useCustomers(customerFilter(null));
  const value = (key: RegistryFilterKey) => {
    const current = filterValue(search, key);
    return current === '' ? NO_VALUE : current;
  };
  const set = (key: RegistryFilterKey) => (next: string) => {
    update((current) => withRegistryFilter(current, key, next === NO_VALUE ? '' : next));
  };
  const entity = filterValue(search, PAYROLL_FILTERS.entity);
  return (
    <div className="sheets-filters">
      <SelectField
        id="sheets-status"
        label={REGISTRY.status}
        value={value(PAYROLL_FILTERS.status)}
        onChange={set(PAYROLL_FILTERS.status)}
        options={Object.entries(statusFilterWords(statusOptions)).map(([code, word]) => ({
          value: code,
          label: word,
        }))}
        noneLabel={REGISTRY.every}
      />
      <SelectField
        id="sheets-kind"
        label={REGISTRY.kind}
        value={value(PAYROLL_FILTERS.kind)}
        onChange={set(PAYROLL_FILTERS.kind)}
        options={KIND_OPTIONS}
        noneLabel={REGISTRY.every}
      />
      <SelectField
        id="sheets-entity"
        label={REGISTRY.entity}
        value={value(PAYROLL_FILTERS.entity)}
        onChange={set(PAYROLL_FILTERS.entity)}
        options={entityOptions(entities.data?.items, entity)}
        noneLabel={REGISTRY.every}
        pending={entities.data === undefined && entities.isPending}
        failed={entities.data === undefined && entities.isError}
        failedError={entities.error}
      />
      <SelectField
        id="sheets-customer"
        label={REGISTRY.customer}
        value={value(PAYROLL_FILTERS.customer)}
        onChange={set(PAYROLL_FILTERS.customer)}
        options={(customers.data?.items ?? []).map((customer) => ({
          value: customer.id,
          label: customer.name,
        }))}
        noneLabel={REGISTRY.every}
        pending={customers.data === undefined && customers.isPending}
        failed={customers.data === undefined && customers.isError}
        failedError={customers.error}
      />
    </div>
  );
}
