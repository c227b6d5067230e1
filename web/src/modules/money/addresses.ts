// Addresses the money screens link to, with the screen's state carried along: a person's row keeps the desk's
// search, filters and order; a card tab keeps everything and changes only the tab.

import { CARD_TABS, personCardPath, type CardTab } from '@/shared/accountable/route';
import { buildSearch, type SearchState } from '@/shared/routing/search';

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
