// The directory read once for the whole client, through the one cache. Small dictionaries that change seldom
// (legal entities, types, regimes, templates, contracts) stay fresh for ten minutes; the rest takes the cache's
// default. Lists keep their previous rows while a new filter loads (the cache's default); a record of one site
// never shows another site's data while its own loads.

import { queryOptions, useQuery } from '@tanstack/react-query';

import { offDiskWhileTyped } from '@/shared/cache/kept-on-disk';

import {
  fetchContracts,
  fetchCustomers,
  fetchEmploymentTypes,
  fetchLegalEntities,
  fetchNorm,
  fetchPosts,
  fetchPostScheduleTypes,
  fetchSite,
  fetchSites,
  fetchSiteTypes,
  fetchStaffing,
  fetchTemplates,
} from './api';
import { orgKeys, type ContractFilter, type CustomerFilter, type SiteFilter } from './keys';

/** Dictionaries that change seldom. */
export const DICTIONARY_FRESH_FOR_MS = 10 * 60 * 1000;

// For records that belong to one id: the previous id's data would be a wrong answer, not a stale one.
const noPlaceholder = () => undefined;

export function legalEntitiesQuery() {
  return queryOptions({
    queryKey: orgKeys.legalEntities(),
    queryFn: ({ signal }) => fetchLegalEntities(signal),
    staleTime: DICTIONARY_FRESH_FOR_MS,
  });
}

export function siteTypesQuery() {
  return queryOptions({
    queryKey: orgKeys.siteTypes(),
    queryFn: ({ signal }) => fetchSiteTypes(signal),
    staleTime: DICTIONARY_FRESH_FOR_MS,
  });
}

export function employmentTypesQuery() {
  return queryOptions({
    queryKey: orgKeys.employmentTypes(),
    queryFn: ({ signal }) => fetchEmploymentTypes(signal),
    staleTime: DICTIONARY_FRESH_FOR_MS,
  });
}

export function postScheduleTypesQuery() {
  return queryOptions({
    queryKey: orgKeys.postScheduleTypes(),
    queryFn: ({ signal }) => fetchPostScheduleTypes(signal),
    staleTime: DICTIONARY_FRESH_FOR_MS,
  });
}

/** Pay-sheet templates are read here because a site is assigned a template and its card must name it. */
export function payrollTemplatesQuery() {
  return queryOptions({
    queryKey: orgKeys.payrollTemplates(),
    queryFn: ({ signal }) => fetchTemplates(signal),
    staleTime: DICTIONARY_FRESH_FOR_MS,
  });
}

export function customersQuery(filter: CustomerFilter) {
  return queryOptions({
    queryKey: orgKeys.customers(filter),
    queryFn: ({ signal }) => fetchCustomers(filter, signal),
    ...offDiskWhileTyped(filter.q),
  });
}

export function contractsQuery(filter: ContractFilter) {
  return queryOptions({
    queryKey: orgKeys.contracts(filter),
    queryFn: ({ signal }) => fetchContracts(filter, signal),
    staleTime: DICTIONARY_FRESH_FOR_MS,
    // Another customer's contracts while this one's load would offer a contract the site cannot have.
    placeholderData: noPlaceholder,
  });
}

export function sitesQuery(filter: SiteFilter) {
  return queryOptions({
    queryKey: orgKeys.sites(filter),
    queryFn: ({ signal }) => fetchSites(filter, signal),
    ...offDiskWhileTyped(filter.q),
  });
}

export function siteQuery(id: string) {
  return queryOptions({
    queryKey: orgKeys.site(id),
    queryFn: ({ signal }) => fetchSite(id, signal),
    placeholderData: noPlaceholder,
  });
}

export function postsQuery(siteId: string) {
  return queryOptions({
    queryKey: orgKeys.posts(siteId),
    queryFn: ({ signal }) => fetchPosts(siteId, signal),
  });
}

export function normQuery(siteId: string, year: number, month: number) {
  return queryOptions({
    queryKey: orgKeys.norm(siteId, year, month),
    queryFn: ({ signal }) => fetchNorm(siteId, year, month, signal),
    // The previous month stays while the next one arrives, but only for the same site.
    placeholderData: (previous, previousQuery) =>
      previousQuery?.queryKey[2] === siteId ? previous : undefined,
  });
}

export function staffingQuery(siteId: string) {
  return queryOptions({
    queryKey: orgKeys.staffing(siteId),
    queryFn: ({ signal }) => fetchStaffing(siteId, signal),
    placeholderData: noPlaceholder,
  });
}

/**
 * Whether to ask at all. A screen whose user lacks the permission to see the directory switches the read off
 * instead of sending a request it knows the server will refuse (and log).
 */
export interface ReadSwitch {
  enabled?: boolean;
}

export function useLegalEntities({ enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...legalEntitiesQuery(), enabled });
}

export function useSiteTypes({ enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...siteTypesQuery(), enabled });
}

export function useEmploymentTypes({ enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...employmentTypesQuery(), enabled });
}

export function usePostScheduleTypes({ enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...postScheduleTypesQuery(), enabled });
}

export function usePayrollTemplates({ enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...payrollTemplatesQuery(), enabled });
}

export function useCustomers(filter: CustomerFilter, { enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...customersQuery(filter), enabled });
}

/** Contracts of one customer; nothing is asked until a customer is chosen. */
export function useContracts(customerId: string | null, { enabled = true }: ReadSwitch = {}) {
  return useQuery({
    ...contractsQuery(customerId === null ? {} : { customer_id: customerId }),
    enabled: enabled && customerId !== null,
  });
}

export function useSites(filter: SiteFilter, { enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...sitesQuery(filter), enabled });
}

export function useSite(id: string | null, { enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...siteQuery(id ?? ''), enabled: enabled && id !== null });
}

/** Not requested until a site is chosen. */
export function usePosts(siteId: string | null, { enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...postsQuery(siteId ?? ''), enabled: enabled && siteId !== null });
}

export function useNorm(
  siteId: string | null,
  year: number,
  month: number,
  { enabled = true }: ReadSwitch = {},
) {
  return useQuery({ ...normQuery(siteId ?? '', year, month), enabled: enabled && siteId !== null });
}

export function useStaffing(siteId: string | null, { enabled = true }: ReadSwitch = {}) {
  return useQuery({ ...staffingQuery(siteId ?? ''), enabled: enabled && siteId !== null });
}
