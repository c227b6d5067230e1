// The payroll section's address: its views, every filter key it keeps, its panel kinds, and the rules that turn
// the address into the timesheet's site and month. The address is the screen's whole state, so a link opens the
// same site and month for a colleague.

import { canOpenView } from '@/shared/rbac/permissions';
import { viewsOf, type ViewDef } from '@/shared/rbac/sections';
import { buildPath } from '@/shared/routing/paths';
import type { SearchState } from '@/shared/routing/search';
import { formatPeriodKey, parsePeriod, type Period } from '@/shared/time/period';

export const PAYROLL_SECTION = 'payroll';

export const PAYROLL_VIEWS = ['sheets', 'timesheet', 'official', 'summary', 'debts'] as const;
export type PayrollView = (typeof PAYROLL_VIEWS)[number];

export function isPayrollView(slug: string): slug is PayrollView {
  return (PAYROLL_VIEWS as readonly string[]).includes(slug);
}

/** Filter keys of the address, without the "f." every filter carries there. Each is declared here once. */
export const PAYROLL_FILTERS = {
  /** A month, "2026-08"; the same key as the norm tab of a site card. */
  period: 'period',
  /** The timesheet's site. */
  site: 'site',
  /** Search of the timesheet's site list. */
  q: 'q',
  entity: 'entity',
  customer: 'customer',
  /** "admin": administrative sheets only; "site": site sheets only. */
  kind: 'kind',
  /** The open sheet's identifier: a site can have two sheets in a month, so not site and month. */
  sheet: 'sheet',
  /** Registry status filter. */
  status: 'status',
  /** "off": the registry column is collapsed. */
  list: 'list',
  debt: 'debt',
  debtState: 'debtstate',
  /** "on": open debts only. */
  open: 'open',
  /** The open official period's identifier. */
  official: 'official',
  /** Official row state filter. */
  state: 'state',
} as const;

/** Panel kinds of the section, reserved here so that no other section takes one of these names. */
export const PAYROLL_PANELS = {
  sheetRow: 'sheet-row',
  sheetPerson: 'sheet-person',
  sheetReview: 'sheet-review',
  sheetGenerate: 'sheet-generate',
  sheetAdd: 'sheet-add',
  officialRow: 'official-row',
  officialWrits: 'official-writs',
  officialEmployee: 'official-employee',
  officialReview: 'official-review',
  officialImport: 'official-import',
  debtCard: 'debt-card',
} as const;

/** The tabs this person sees, in the section's order: each only with its permission. */
export function payrollTabs(permissions: readonly string[]): ViewDef[] {
  return viewsOf(PAYROLL_SECTION).filter((view) => canOpenView(view, permissions));
}

/**
 * A view's address. Switching views carries no filter over: each view's filters mean something else, and a
 * carried one would give an empty screen with no explanation.
 */
export function payrollViewPath(view: PayrollView): string {
  return buildPath({ section: PAYROLL_SECTION, view });
}

function filter(search: SearchState, key: string): string | undefined {
  const value = search.filters[key];
  return value === undefined || value === '' ? undefined : value;
}

/** The month of the address; absent or malformed is the current month. */
export function periodOf(search: SearchState, now: Date): Period {
  return parsePeriod(filter(search, PAYROLL_FILTERS.period), now);
}

/** A filter set and every panel closed: a panel opened for another site or month would describe something else. */
function withFilterClosingPanels(search: SearchState, key: string, value: string | undefined): SearchState {
  const filters: Record<string, string> = {};
  for (const [name, current] of Object.entries(search.filters)) if (name !== key) filters[name] = current;
  if (value !== undefined && value !== '') filters[key] = value;
  return { ...search, filters, panels: [] };
}

export function withPeriod(search: SearchState, period: Period): SearchState {
  return withFilterClosingPanels(search, PAYROLL_FILTERS.period, formatPeriodKey(period));
}

export function withSite(search: SearchState, siteId: string): SearchState {
  return withFilterClosingPanels(search, PAYROLL_FILTERS.site, siteId);
}

export function siteSearchText(search: SearchState): string {
  return filter(search, PAYROLL_FILTERS.q)?.trim() ?? '';
}

/** The site on screen: the address's, else the first of the list; null while there is none to show. */
export function shownSite(
  search: SearchState,
  sites: readonly { site_id: string }[] | undefined,
): string | null {
  return filter(search, PAYROLL_FILTERS.site) ?? sites?.[0]?.site_id ?? null;
}
