// Bodies of the directory's commands built from what a form holds. On the wire "absent", "" and null are three
// different facts: absent leaves a field as it is, null empties it, and for a site's map point "" removes the
// point. These builders are the one place that decides which of the three a form's state becomes.

import { toDecimalString, type DecimalString } from '@/shared/api/wire';

import type { TemplateColumnIn, TemplateColumnsIn } from './templates';
import type {
  CustomerIn,
  GeoPoint,
  LegalEntityField,
  LegalEntityOut,
  LegalEntityPatch,
  NormOverrideIn,
  PostIn,
  SiteIn,
  SitePatch,
} from './types';
import { LEGAL_ENTITY_FIELDS } from './types';

/** Trimmed text, or null when nothing is left. */
export function textOrNull(text: string | null | undefined): string | null {
  const trimmed = text?.trim() ?? '';
  return trimmed === '' ? null : trimmed;
}

/**
 * Hours typed by a person as a decimal string: trimmed, the first comma (a spreadsheet habit) read as a point.
 * Null when the result is not a decimal string; "63,5" → "63.5".
 */
export function hoursFromInput(text: string): DecimalString | null {
  try {
    return toDecimalString(text.trim().replace(',', '.'));
  } catch {
    return null;
  }
}

/**
 * The requisites edit: only the fields whose trimmed value differs from the record (the log writes one line per
 * field sent); an emptied field goes as null. An empty object means nothing changed.
 */
export function legalEntityPatch(
  stored: LegalEntityOut,
  edited: Readonly<Partial<Record<LegalEntityField, string>>>,
): LegalEntityPatch {
  const patch: LegalEntityPatch = {};
  for (const field of LEGAL_ENTITY_FIELDS) {
    const typed = edited[field];
    if (typed === undefined) continue;
    const next = textOrNull(typed);
    const current = stored[field] ?? null;
    if (next !== current) patch[field] = next;
  }
  return patch;
}

function shapeOrNull(shape: readonly GeoPoint[] | null | undefined): GeoPoint[] | null {
  return shape === null || shape === undefined || shape.length === 0 ? null : [...shape];
}

/** The new-site form as it stands. */
export interface NewSiteDraft {
  name: string;
  customerId: string;
  legalEntityId: string;
  siteTypeId: string | null;
  contractId: string | null;
  city: string;
  region: string;
  address: string;
  /** The point field as typed: a pair of numbers or a link; the server parses it. */
  mapPoint: string;
  radiusM: number;
  shape: readonly GeoPoint[] | null;
  patrolIntervalHours: number | null;
  fieldManagerId: string | null;
  timezone: string;
}

export function siteIn(draft: NewSiteDraft): SiteIn {
  return {
    name: draft.name.trim(),
    customer_id: draft.customerId,
    legal_entity_id: draft.legalEntityId,
    site_type_id: draft.siteTypeId,
    contract_id: draft.contractId,
    city: textOrNull(draft.city),
    region: textOrNull(draft.region),
    address: textOrNull(draft.address),
    map_point: textOrNull(draft.mapPoint),
    geofence_radius_m: draft.radiusM,
    geofence_polygon: shapeOrNull(draft.shape),
    patrol_interval_hours: draft.patrolIntervalHours,
    field_manager_employee_id: draft.fieldManagerId,
    timezone: draft.timezone,
  };
}

/**
 * A site edit. A member left undefined is not sent, so the server leaves it as it is; the edit form sends every
 * member. `mapPoint`: the field's text, trimmed, and "" removes the point (a moved site is better without a point
 * than with a wrong one). `shape`: null or an empty list removes the territory and returns the site to its circle.
 * Text fields: "" empties them (null).
 */
export interface SiteEditDraft {
  name?: string;
  city?: string;
  region?: string;
  address?: string;
  mapPoint?: string;
  radiusM?: number;
  shape?: readonly GeoPoint[] | null;
  patrolIntervalHours?: number | null;
  fieldManagerId?: string | null;
  timezone?: string;
  siteTypeId?: string | null;
  contractId?: string | null;
  isActive?: boolean;
}

export function sitePatch(draft: SiteEditDraft): SitePatch {
  const patch: SitePatch = {};
  if (draft.name !== undefined) patch.name = draft.name.trim();
  if (draft.city !== undefined) patch.city = textOrNull(draft.city);
  if (draft.region !== undefined) patch.region = textOrNull(draft.region);
  if (draft.address !== undefined) patch.address = textOrNull(draft.address);
  if (draft.mapPoint !== undefined) patch.map_point = draft.mapPoint.trim();
  if (draft.radiusM !== undefined) patch.geofence_radius_m = draft.radiusM;
  if (draft.shape !== undefined) patch.geofence_polygon = shapeOrNull(draft.shape);
  if (draft.patrolIntervalHours !== undefined) patch.patrol_interval_hours = draft.patrolIntervalHours;
  if (draft.fieldManagerId !== undefined) patch.field_manager_employee_id = draft.fieldManagerId;
  if (draft.timezone !== undefined) patch.timezone = draft.timezone;
  if (draft.siteTypeId !== undefined) patch.site_type_id = draft.siteTypeId;
  if (draft.contractId !== undefined) patch.contract_id = draft.contractId;
  if (draft.isActive !== undefined) patch.is_active = draft.isActive;
  return patch;
}

/** The point as the edit form starts from it, in the form the server accepts back: "lat, lon", or "". */
export function mapPointText(site: { lat: string | null; lon: string | null }): string {
  return site.lat === null || site.lon === null ? '' : `${site.lat}, ${site.lon}`;
}

export interface NewCustomerDraft {
  name: string;
  inn: string;
  industry: string;
  region: string;
  contactPerson: string;
  phone: string;
}

export function customerIn(draft: NewCustomerDraft): CustomerIn {
  return {
    name: draft.name.trim(),
    inn: textOrNull(draft.inn),
    industry: textOrNull(draft.industry),
    region: textOrNull(draft.region),
    contact_person: textOrNull(draft.contactPerson),
    contact_phone: textOrNull(draft.phone),
  };
}

export interface NewPostDraft {
  name: string;
  /** As typed; see {@link hoursFromInput}. */
  hours: string;
  category: number | null;
  scheduleType: string | null;
  guards: number;
}

/** Null when the hours are not a decimal string: a number or an unreadable text is never sent. */
export function postIn(draft: NewPostDraft): PostIn | null {
  const hours = hoursFromInput(draft.hours);
  if (hours === null) return null;
  return {
    name: draft.name.trim(),
    hours_per_day: hours,
    required_guard_category: draft.category,
    schedule_type: draft.scheduleType,
    simultaneous_guards: draft.guards,
  };
}

/** Hours set by hand, or null to remove the override and return to the computed value. */
export function normOverrideIn(hours: DecimalString | null): NormOverrideIn {
  return { hours };
}

/** A template column as the editor holds it. */
export interface TemplateColumnDraft {
  code: string;
  isVisible: boolean;
  /** The caption field's text; empty (or only spaces) means the catalogue's caption. */
  titleOverride: string | null;
}

/**
 * The columns command: the whole list in its current order. A column without an override of its own goes back
 * with null, never with the caption text, so it keeps following the catalogue.
 */
export function templateColumnsIn(
  columns: readonly TemplateColumnDraft[],
  version: number | null,
): TemplateColumnsIn {
  return {
    columns: columns.map((column): TemplateColumnIn => ({
      column_code: column.code,
      is_visible: column.isVisible,
      title_override: textOrNull(column.titleOverride),
    })),
    version,
  };
}
