// Reads of the organisation directory and of the pay-sheet templates. Identifiers in paths are percent-encoded;
// query parameters follow the one query-string rule (absent ones left out).

import { request } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import { toDecimalString, type ListResponse } from '@/shared/api/wire';

import type { ContractFilter, CustomerFilter, SiteFilter } from './keys';
import type { PayrollTemplateOut } from './templates';
import type {
  ContractOut,
  CustomerOut,
  EmploymentTypeOut,
  GeoPoint,
  LegalEntityOut,
  NormOut,
  PostOut,
  ScheduleTypeOut,
  SiteOut,
  SiteTypeOut,
  StaffingOut,
} from './types';

export function idSegment(id: string): string {
  return encodeURIComponent(id);
}

function readOptions(signal: AbortSignal | undefined): { signal?: AbortSignal } {
  return signal === undefined ? {} : { signal };
}

// Hours and coordinates are checked on arrival: the site card adds hours with exact arithmetic, and a number
// where a decimal string belongs would be read differently by different code. A broken answer fails the read
// with the decimal-string message instead of showing a wrong sum.
function checkedPoint(point: GeoPoint): GeoPoint {
  return { lat: toDecimalString(point.lat), lon: toDecimalString(point.lon) };
}

function checkedSite(site: SiteOut): SiteOut {
  return {
    ...site,
    lat: site.lat === null ? null : toDecimalString(site.lat),
    lon: site.lon === null ? null : toDecimalString(site.lon),
    geofence_polygon: site.geofence_polygon === null ? null : site.geofence_polygon.map(checkedPoint),
  };
}

function checkedPost(post: PostOut): PostOut {
  return { ...post, hours_per_day: toDecimalString(post.hours_per_day) };
}

export function checkedNorm(norm: NormOut): NormOut {
  return {
    ...norm,
    computed: toDecimalString(norm.computed),
    override: norm.override === null ? null : toDecimalString(norm.override),
    effective: toDecimalString(norm.effective),
  };
}

function checkedList<Item>(list: ListResponse<Item>, check: (item: Item) => Item): ListResponse<Item> {
  return { ...list, items: list.items.map(check) };
}

export function fetchLegalEntities(signal?: AbortSignal): Promise<ListResponse<LegalEntityOut>> {
  return request('/api/v1/legal-entities', readOptions(signal));
}

export function fetchSiteTypes(signal?: AbortSignal): Promise<ListResponse<SiteTypeOut>> {
  return request('/api/v1/site-types', readOptions(signal));
}

export function fetchEmploymentTypes(signal?: AbortSignal): Promise<ListResponse<EmploymentTypeOut>> {
  return request('/api/v1/employment-types', readOptions(signal));
}

export function fetchPostScheduleTypes(signal?: AbortSignal): Promise<ListResponse<ScheduleTypeOut>> {
  return request('/api/v1/post-schedule-types', readOptions(signal));
}

export function fetchCustomers(
  filter: CustomerFilter,
  signal?: AbortSignal,
): Promise<ListResponse<CustomerOut>> {
  return request(`/api/v1/customers${queryString({ q: filter.q })}`, readOptions(signal));
}

export function fetchContracts(
  filter: ContractFilter,
  signal?: AbortSignal,
): Promise<ListResponse<ContractOut>> {
  return request(`/api/v1/contracts${queryString({ customer_id: filter.customer_id })}`, readOptions(signal));
}

export async function fetchSites(filter: SiteFilter, signal?: AbortSignal): Promise<ListResponse<SiteOut>> {
  const path = `/api/v1/sites${queryString({ active: filter.active, customer_id: filter.customer_id, q: filter.q })}`;
  return checkedList(await request<ListResponse<SiteOut>>(path, readOptions(signal)), checkedSite);
}

export async function fetchSite(id: string, signal?: AbortSignal): Promise<SiteOut> {
  return checkedSite(await request<SiteOut>(`/api/v1/sites/${idSegment(id)}`, readOptions(signal)));
}

export async function fetchPosts(siteId: string, signal?: AbortSignal): Promise<ListResponse<PostOut>> {
  const path = `/api/v1/sites/${idSegment(siteId)}/posts`;
  return checkedList(await request<ListResponse<PostOut>>(path, readOptions(signal)), checkedPost);
}

export async function fetchNorm(
  siteId: string,
  year: number,
  month: number,
  signal?: AbortSignal,
): Promise<NormOut> {
  const path = `/api/v1/sites/${idSegment(siteId)}/norm${queryString({ year, month })}`;
  return checkedNorm(await request<NormOut>(path, readOptions(signal)));
}

export function fetchStaffing(siteId: string, signal?: AbortSignal): Promise<StaffingOut> {
  return request(`/api/v1/sites/${idSegment(siteId)}/staffing`, readOptions(signal));
}

export function fetchTemplates(signal?: AbortSignal): Promise<ListResponse<PayrollTemplateOut>> {
  return request('/api/v1/payroll/templates', readOptions(signal));
}

/** Part of the contract; screens read templates from the cached list instead. */
export function fetchTemplate(id: string, signal?: AbortSignal): Promise<PayrollTemplateOut> {
  return request(`/api/v1/payroll/templates/${idSegment(id)}`, readOptions(signal));
}
