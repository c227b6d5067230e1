// Wire records of the organisation directory: legal entities, site types, employment types, customers,
// contracts, sites, posts, post regimes, the monthly norm and the staffing of a site. Fields are named as the
// server sends them. A member written with "?" may be absent from an answer, which is not the same as null.
// Hours and coordinates are decimal strings: a sum of posts' hours feeds the norm, the norm the rate, the rate
// the pay, and the sixth decimal of a latitude is ten centimetres.

import type { DecimalString } from '@/shared/api/wire';

export interface LegalEntityOut {
  id: string;
  name: string;
  short_name: string | null;
  inn: string | null;
  kpp?: string | null;
  ogrn?: string | null;
  address?: string | null;
  /** One line as in a document header: account, bank, bank code, correspondent account. */
  bank_details?: string | null;
  signer_name?: string | null;
  signer_position?: string | null;
  /** On what grounds the signer signs: the charter, a numbered power of attorney. */
  signer_basis?: string | null;
  is_active: boolean;
}

/** The requisites a person edits, in the order of the document header. */
export const LEGAL_ENTITY_FIELDS = [
  'name',
  'short_name',
  'inn',
  'kpp',
  'ogrn',
  'address',
  'bank_details',
  'signer_name',
  'signer_position',
  'signer_basis',
] as const;
export type LegalEntityField = (typeof LEGAL_ENTITY_FIELDS)[number];

/** Only the members sent are changed; null empties a requisite. */
export type LegalEntityPatch = Partial<Record<LegalEntityField, string | null>>;

export interface SiteTypeOut {
  id: string;
  code: string;
  title: string;
  /** The pay-sheet template a site of this type inherits when it has none of its own. */
  payroll_template_id: string | null;
  is_active: boolean;
}

export interface SiteTypeIn {
  title: string;
  /** Normally left out: the server derives the code from the title. */
  code?: string;
  payroll_template_id?: string | null;
  sort_order?: number;
}

export interface SiteTypePatch {
  title?: string;
  payroll_template_id?: string | null;
  sort_order?: number;
  is_active?: boolean;
}

export interface EmploymentTypeOut {
  id: string;
  code: string;
  title: string;
  is_active: boolean;
}

export interface EmploymentTypeIn {
  title: string;
  code?: string;
  sort_order?: number;
}

export interface EmploymentTypePatch {
  title?: string;
  sort_order?: number;
  is_active?: boolean;
}

export interface CustomerOut {
  id: string;
  name: string;
  inn?: string | null;
  industry?: string | null;
  region?: string | null;
  contact_person?: string | null;
  contact_phone?: string | null;
  is_active: boolean;
}

export interface CustomerIn {
  name: string;
  inn?: string | null;
  industry?: string | null;
  region?: string | null;
  contact_person?: string | null;
  contact_phone?: string | null;
}

export interface ContractOut {
  id: string;
  number: string | null;
  customer_id: string;
  customer_name: string;
  legal_entity_id: string;
  legal_entity_name: string;
  signed_at: string | null;
  date_from: string | null;
  date_to: string | null;
  /** A state code; people are shown `status_title`. The client keeps no dictionary of contract states. */
  status: string;
  status_title?: string;
  is_active: boolean;
  site_ids?: string[];
}

export interface ContractIn {
  customer_id: string;
  legal_entity_id: string;
  number?: string | null;
  signed_at?: string | null;
  date_from?: string | null;
  date_to?: string | null;
}

/** A corner of a drawn territory, or a site's point. */
export interface GeoPoint {
  lat: DecimalString;
  lon: DecimalString;
}

export interface SiteOut {
  id: string;
  name: string;
  city: string | null;
  region: string | null;
  /** Where the relieving guard has to go. */
  address: string | null;
  /** IANA zone; a shift belongs wholly to the date of its start in this zone. */
  timezone: string;
  /** Null: the site has no zone, and a check-in at a post is taken without comparing the place. */
  lat: DecimalString | null;
  lon: DecimalString | null;
  /** Every site has a circle; the server's default is 200 m. */
  geofence_radius_m: number;
  /** The zone as a shape; it replaces the circle, it does not add to it. */
  geofence_polygon: GeoPoint[] | null;
  /** Null: no patrol rounds are expected. */
  patrol_interval_hours: number | null;
  field_manager_employee_id: string | null;
  field_manager_name: string | null;
  /** False: the site is closed; nothing of it is deleted. */
  is_active: boolean;
  customer_id: string;
  customer_name: string;
  legal_entity_id: string;
  contract_id: string | null;
  site_type_id: string | null;
  site_type_title: string | null;
  /** The template set on this very site; null: inherited. Older servers leave it out; treat absent as null. */
  own_payroll_template_id?: string | null;
  /** The template in force: the site's own, else its type's, else the default. */
  effective_payroll_template_id: string | null;
}

export interface SiteIn {
  name: string;
  customer_id: string;
  legal_entity_id: string;
  address?: string | null;
  city?: string | null;
  region?: string | null;
  contract_id?: string | null;
  site_type_id?: string | null;
  timezone?: string;
  /** What the person copied from a map, a pair of numbers or a link; the server parses it, the client never. */
  map_point?: string | null;
  geofence_radius_m?: number;
  geofence_polygon?: GeoPoint[] | null;
  patrol_interval_hours?: number | null;
  field_manager_employee_id?: string | null;
}

/**
 * Only the members sent are changed. `map_point`: "" removes the point, absent leaves it. `geofence_polygon`:
 * null or an empty list removes the shape and returns the site to its circle. `is_active` false closes the site.
 */
export interface SitePatch {
  name?: string;
  address?: string | null;
  city?: string | null;
  region?: string | null;
  contract_id?: string | null;
  site_type_id?: string | null;
  timezone?: string;
  map_point?: string;
  geofence_radius_m?: number;
  geofence_polygon?: GeoPoint[] | null;
  patrol_interval_hours?: number | null;
  field_manager_employee_id?: string | null;
  is_active?: boolean;
}

export interface PostOut {
  id: string;
  site_id: string;
  name: string;
  /** "12", "18", "24"; values like "63.5" occur. */
  hours_per_day: DecimalString;
  required_guard_category: number | null;
  /** Null: no regime, and no shifts are built for the post. */
  schedule_type: string | null;
  schedule_type_title?: string | null;
  /** How many guards stand at once. */
  simultaneous_guards: number;
  is_active: boolean;
}

export interface PostIn {
  name: string;
  /** A decimal string; a number is refused before sending. */
  hours_per_day: DecimalString;
  required_guard_category?: number | null;
  schedule_type?: string | null;
  simultaneous_guards?: number;
}

/** A post working regime: the shift schedule of a post is built from it. */
export interface ScheduleTypeOut {
  code: string;
  title: string;
}

/** The monthly hour norm of a site. */
export interface NormOut {
  site_id: string;
  year: number;
  month: number;
  /** Days in the month. */
  days: number;
  /** Active posts' hours per day summed, times the days of the month. */
  computed: DecimalString;
  /** A manual value for the month. */
  override: DecimalString | null;
  /** The override when set, else the computed value. */
  effective: DecimalString;
}

/** Null removes the override: the computed value is in force again. */
export interface NormOverrideIn {
  hours: DecimalString | null;
}

/** Staffing of one site (the staffing report has its own record of the same name). */
export interface StaffingOut {
  site_id: string;
  /** Simultaneous guards summed over the active posts. */
  required: number;
  /** People with an assignment to the site in force today. */
  assigned: number;
}
