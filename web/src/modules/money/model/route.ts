// The money section's address: its views, filter keys, card tabs and panels, and the one place where the
// address becomes a server selection. The address is the screen's state, so a link or a reload opens the same
// desk, queue, card and panels. The addresses the screens link to carry that state along: a person's row keeps the
// desk's search, filters and order; a card tab keeps everything and changes only the tab.

import type { ClaimsQuery, DashboardQuery, PersonsQuery } from '@/shared/accountable/types';
import { buildPath } from '@/shared/routing/paths';
import { buildSearch, type SearchState } from '@/shared/routing/search';

export const MONEY_SECTION = 'money';

export const MONEY_VIEWS = ['accountable', 'claims', 'flow'] as const;
export type MoneyView = (typeof MONEY_VIEWS)[number];
/** The tab strip of the section, in its order. */
export const MONEY_VIEW_TITLES: Readonly<Record<MoneyView, string>> = {
  accountable: 'Подотчёт',
  claims: 'Очередь приёмки',
  flow: 'Расход',
};

export function isMoneyView(slug: string): slug is MoneyView {
  return (MONEY_VIEWS as readonly string[]).includes(slug);
}

/** Filter keys of the address, without the "f." every filter carries there. */
export const MONEY_FILTERS = {
  /** Legal entity id. */
  entity: 'entity',
  /** "true": only people above their own threshold. */
  over: 'over',
  /** "amount"; the default order by age is never written. */
  order: 'order',
  /** "none": claims without a receipt. */
  receipt: 'receipt',
  /** Kopecks. */
  min: 'min',
  /** "on": round sums only. */
  round: 'round',
  category: 'category',
  person: 'person',
  /** A month, "2026-08", the same key as in the payroll section. */
  period: 'period',
  /** "with": reversed records too. */
  reversed: 'reversed',
} as const;

export const MONEY_PANELS = {
  issue: 'issue',
  return: 'return',
  transfer: 'transfer',
  newClaim: 'new-claim',
  claim: 'claim',
  personSettings: 'person-settings',
} as const;

/** Card tabs in their order; an unknown or missing tab is the overview. */
export const CARD_TABS = ['overview', 'issues', 'claims', 'transfers', 'returns'] as const;
export type CardTab = (typeof CARD_TABS)[number];
export const CARD_TAB_TITLES: Readonly<Record<CardTab, string>> = {
  overview: 'Обзор',
  issues: 'Выдачи',
  claims: 'Заявки',
  transfers: 'Передачи',
  returns: 'Возвраты',
};

export function cardTab(tab: string | undefined): CardTab {
  return (CARD_TABS as readonly string[]).includes(tab ?? '') ? (tab as CardTab) : 'overview';
}

export const deskPath = (): string => buildPath({ section: MONEY_SECTION, view: 'accountable' });
export const personCardPath = (personId: string): string =>
  buildPath({ section: MONEY_SECTION, view: 'accountable', rowId: personId });
export const claimsPath = (): string => buildPath({ section: MONEY_SECTION, view: 'claims' });
export const flowPath = (): string => buildPath({ section: MONEY_SECTION, view: 'flow' });

function filter(search: SearchState, key: string): string | undefined {
  const value = search.filters[key];
  return value === undefined || value === '' ? undefined : value;
}

function withoutFilters(search: SearchState, keys: readonly string[]): Record<string, string> {
  return Object.fromEntries(Object.entries(search.filters).filter(([key]) => !keys.includes(key)));
}

/** The desk's selection. Sorting is the server's; the client never re-sorts the rows. */
export function personsQueryFromSearch(search: SearchState): PersonsQuery {
  const query: PersonsQuery = {};
  const entity = filter(search, MONEY_FILTERS.entity);
  if (entity !== undefined) query.legal_entity_id = entity;
  const q = search.q?.trim() ?? '';
  if (q !== '') query.q = q;
  if (filter(search, MONEY_FILTERS.order) === 'amount') query.order = 'amount';
  return query;
}

/** The unfiltered desk query: the recipients of a transfer and the "Руководитель" choice of the flow view. */
export const ALL_PERSONS_QUERY: PersonsQuery = Object.freeze({});

/** The threshold switch is applied to the received rows: the threshold is a property of each person. */
export function overOnly(search: SearchState): boolean {
  return filter(search, MONEY_FILTERS.over) === 'true';
}

/** The summary beside the desk and the queue is for the legal entity of the entity filter. */
export function dashboardQueryFromSearch(search: SearchState): DashboardQuery {
  const entity = filter(search, MONEY_FILTERS.entity);
  return entity === undefined ? {} : { legal_entity_id: entity };
}

/** "Только крупные": from 5 000,00 ₽. */
export const LARGE_CLAIM_FROM = 500_000;

/** The claims queue's selection: submitted claims, narrowed by its three switches. */
export function claimsQueueQueryFromSearch(search: SearchState): ClaimsQuery {
  const query: ClaimsQuery = { status: ['submitted'] };
  if (filter(search, MONEY_FILTERS.receipt) === 'none') query.no_receipt = true;
  const min = filter(search, MONEY_FILTERS.min);
  if (min !== undefined && /^\d+$/.test(min) && Number.isSafeInteger(Number(min))) {
    query.amount_from = Number(min);
  }
  if (filter(search, MONEY_FILTERS.round) === 'on') query.round_only = true;
  return query;
}

/**
 * Switching views carries over only the legal entity and the person; tab, search, other filters and panels are
 * dropped, since they mean something else on the other view.
 */
export function searchAfterViewSwitch(search: SearchState): SearchState {
  const filters: Record<string, string> = {};
  for (const key of [MONEY_FILTERS.entity, MONEY_FILTERS.person]) {
    const value = filter(search, key);
    if (value !== undefined) filters[key] = value;
  }
  return { filters, panels: [] };
}

/** A filter change is a new history entry and closes the panels (a search change keeps them). */
export function withMoneyFilter(search: SearchState, key: string, value: string | undefined): SearchState {
  const filters = withoutFilters(search, [key]);
  if (value !== undefined && value !== '') filters[key] = value;
  return { ...search, filters, panels: [] };
}

/** "Снять отбор" of the desk: the threshold switch, the entity and the search go in one navigation; the order stays. */
export function clearDeskSelection(search: SearchState): SearchState {
  const next: SearchState = {
    ...search,
    filters: withoutFilters(search, [MONEY_FILTERS.over, MONEY_FILTERS.entity]),
  };
  delete next.q;
  return next;
}

/** "Снять отбор" of the queue: its three switches together. */
export function clearQueueSelection(search: SearchState): SearchState {
  return {
    ...search,
    filters: withoutFilters(search, [MONEY_FILTERS.receipt, MONEY_FILTERS.min, MONEY_FILTERS.round]),
  };
}

/** The desk was narrowed by the person, not empty by itself: the threshold switch, the entity or a search. */
export function deskIsNarrowed(search: SearchState): boolean {
  return (
    overOnly(search) || filter(search, MONEY_FILTERS.entity) !== undefined || (search.q?.trim() ?? '') !== ''
  );
}

export function queueIsNarrowed(search: SearchState): boolean {
  return appliedQueueFilterNames(search).length > 0;
}

function minApplied(search: SearchState): boolean {
  return claimsQueueQueryFromSearch(search).amount_from !== undefined;
}

/** What the collapsed filter title of the desk names. */
export function appliedDeskFilterNames(search: SearchState): string[] {
  const names: string[] = [];
  if (filter(search, MONEY_FILTERS.entity) !== undefined) names.push('юрлицо');
  if (overOnly(search)) names.push('только выше порога');
  return names;
}

/** What the collapsed filter title of the queue names. */
export function appliedQueueFilterNames(search: SearchState): string[] {
  const names: string[] = [];
  if (filter(search, MONEY_FILTERS.receipt) === 'none') names.push('без чека');
  if (minApplied(search)) names.push('только крупные');
  if (filter(search, MONEY_FILTERS.round) === 'on') names.push('круглые суммы');
  return names;
}

function withoutTab(search: SearchState): SearchState {
  const next: SearchState = { ...search };
  delete next.tab;
  return next;
}

/** A person's card from the desk: the list stays as it is, the card opens on its overview, no panel is carried. */
export function personRowAddress(search: SearchState, personId: string): string {
  return `${personCardPath(personId)}${buildSearch({ ...withoutTab(search), panels: [] })}`;
}

/** A tab of the card; the overview is the card's default and is not written. */
export function cardTabAddress(search: SearchState, personId: string, tab: CardTab): string {
  const next = tab === CARD_TABS[0] ? withoutTab(search) : { ...search, tab };
  return `${personCardPath(personId)}${buildSearch(next)}`;
}
