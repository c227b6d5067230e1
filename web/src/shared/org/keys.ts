// Cache keys of the organisation directory. Every key begins with "org", so one invalidation of ["org"] refreshes
// the whole directory; a second set of keys for the same lists would mean two requests for one list and one of
// them going stale without notice.

/** The sites list filter as it enters the key: members left out when not set, so equal filters hash alike. */
export interface SiteFilter {
  /** Only sites in operation; never `false` (absent means all sites). */
  active?: true;
  customer_id?: string;
  /** Search by name. */
  q?: string;
}

export interface CustomerFilter {
  q?: string;
}

export interface ContractFilter {
  customer_id?: string;
}

export const ORG = 'org';

export const orgKeys = {
  all: [ORG] as const,
  sites: (filter: SiteFilter) => [ORG, 'sites', filter] as const,
  site: (id: string) => [ORG, 'site', id] as const,
  posts: (siteId: string) => [ORG, 'posts', siteId] as const,
  norm: (siteId: string, year: number, month: number) => [ORG, 'norm', siteId, year, month] as const,
  /** Every month's norm of one site. */
  normsOfSite: (siteId: string) => [ORG, 'norm', siteId] as const,
  staffing: (siteId: string) => [ORG, 'staffing', siteId] as const,
  customers: (filter: CustomerFilter) => [ORG, 'customers', filter] as const,
  contracts: (filter: ContractFilter) => [ORG, 'contracts', filter] as const,
  legalEntities: () => [ORG, 'legal-entities'] as const,
  siteTypes: () => [ORG, 'site-types'] as const,
  payrollTemplates: () => [ORG, 'payroll-templates'] as const,
  employmentTypes: () => [ORG, 'employment-types'] as const,
  postScheduleTypes: () => [ORG, 'post-schedule-types'] as const,
};

function present(text: string | null | undefined): text is string {
  return text !== undefined && text !== null && text !== '';
}

/** The filter record of the sites list from what a screen holds (empty texts and a switched-off filter left out). */
export function siteFilter(options: {
  activeOnly?: boolean;
  customerId?: string | null;
  q?: string | null;
}): SiteFilter {
  return {
    ...(options.activeOnly === true ? { active: true as const } : {}),
    ...(present(options.customerId) ? { customer_id: options.customerId } : {}),
    ...(present(options.q) ? { q: options.q } : {}),
  };
}

export function customerFilter(q: string | null | undefined): CustomerFilter {
  return present(q) ? { q } : {};
}

export function contractFilter(customerId: string | null | undefined): ContractFilter {
  return present(customerId) ? { customer_id: customerId } : {};
}
