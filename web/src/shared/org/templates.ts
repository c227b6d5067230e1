// Pay-sheet templates: which columns a pay sheet has, in which order, under which captions, and whether each is
// shown. A column has two captions at once: `title`, the customer's printed caption (which may contradict the
// meaning of the value), and `catalog_title`, the catalogue's word. The client never writes a caption of its own.

import type { Kopecks } from '@/shared/api/wire';

/** How the server treats a column's value. */
export const COLUMN_BEHAVIOURS = ['input', 'computed', 'foreign', 'locked'] as const;
export type ColumnBehaviour = (typeof COLUMN_BEHAVIOURS)[number];

export const COLUMN_KINDS = ['accrual', 'deduction', 'official_split', 'service', 'total'] as const;
export type ColumnKind = (typeof COLUMN_KINDS)[number];

export interface PayrollColumnOut {
  code: string;
  /** The customer's caption: what goes to print and export. */
  title: string;
  catalog_title: string;
  /** The template's caption differs from the catalogue's. */
  is_overridden: boolean;
  /**
   * The caption set in this template; null: the catalogue's is inherited. Kept apart from `title` so that a
   * settings field stays empty when nothing is overridden, and saving does not turn inheritance into a fixed word.
   */
  title_override: string | null;
  /** A code of {@link COLUMN_KINDS}; typed as text because a newer server may know more. */
  kind: string;
  kind_title: string;
  /** A code of {@link COLUMN_BEHAVIOURS}, typed as text for the same reason. */
  behaviour: string;
  behaviour_hint: string | null;
  /** Why it may not be edited; present for `locked`. */
  lock_reason: string | null;
  /** Where the value comes from, in words; the contradiction of the printed captions is explained here. */
  source_note: string | null;
  /** A written basis is required for a value. */
  requires_basis: boolean;
  /** Default deduction schedule. */
  schedule_default: Kopecks | null;
  sort_order: number;
  is_visible: boolean;
}

export interface PayrollTemplateOut {
  id: string;
  code: string;
  title: string;
  is_administrative: boolean;
  is_default: boolean;
  is_active: boolean;
  version: number;
  columns?: PayrollColumnOut[];
  columns_count: number;
  /** Sites that have it set explicitly. */
  sites_count: number;
  /** Site types that have it as their default. */
  site_types_count: number;
}

/** What travels with a pay-sheet grid. */
export interface TemplateBriefOut {
  id: string;
  code: string;
  title: string;
  is_administrative: boolean;
}

export interface TemplateColumnIn {
  column_code: string;
  is_visible?: boolean;
  /** Null: the catalogue's caption, followed from now on. Never the caption text itself when nothing is overridden. */
  title_override: string | null;
}

export interface TemplateColumnsIn {
  /** In the wanted order: the position in the list is the only source of the order. */
  columns: TemplateColumnIn[];
  /** When given, the change is refused if the template changed meanwhile. */
  version: number | null;
}

export interface SiteTemplateIn {
  /** Null: the site returns to its site type's template (else the default). */
  payroll_template_id: string | null;
  version?: number | null;
}

/** Where a site's template comes from. */
export type TemplateSource = 'site' | 'site_type' | 'default';

export interface SiteTemplateOut {
  site_id: string;
  site_name: string;
  payroll_template_id: string | null;
  template_code: string | null;
  template_title: string | null;
  source: TemplateSource | null;
  source_title: string | null;
  version: number;
}

export function isColumnBehaviour(value: string): value is ColumnBehaviour {
  return (COLUMN_BEHAVIOURS as readonly string[]).includes(value);
}

export function isColumnKind(value: string): value is ColumnKind {
  return (COLUMN_KINDS as readonly string[]).includes(value);
}
