// The search part of the window's address: search text, sort, filters, card tab and the stack of side panels.
// The address is the screen's whole state, so a link or a reload opens the same screen. Two rules shape the
// codec:
// - one selection always gives one and the same text (fixed parameter order, filters sorted by key), so two
//   links to the same screen compare equal as text;
// - a malformed or foreign part never fails the screen: it is skipped and the rest still works, because people
//   hand-edit links and other programs append their own marks to them.

export type SortDir = 'asc' | 'desc';

export interface SortSpec {
  column: string;
  dir: SortDir;
}

/** One open side panel: its kind (a slug) and the identifier it was opened with (a slug or a UUID). */
export interface PanelRef {
  view: string;
  id: string;
}

export interface SearchState {
  q?: string;
  sort?: SortSpec;
  filters: Readonly<Record<string, string>>;
  tab?: string;
  /** Bottom first, top last; at most `MAX_PANELS`. */
  panels: readonly PanelRef[];
}

/** More panels than this hide the screen they were opened from; the way back to a pushed-out one is its list. */
export const MAX_PANELS = 3;

export const EMPTY_SEARCH: SearchState = Object.freeze({
  filters: Object.freeze({}),
  panels: Object.freeze([]),
});

const FILTER_PREFIX = 'f.';

function encode(text: string): string {
  return encodeURIComponent(text);
}

/**
 * Decodes one component the way a web address query is decoded ("+" is a space, a broken percent sequence
 * stays as typed instead of throwing).
 */
function decode(raw: string): string {
  return new URLSearchParams(`v=${raw.replaceAll('&', '%26')}`).get('v') ?? '';
}

function lastPanels(panels: readonly PanelRef[]): readonly PanelRef[] {
  return panels.length > MAX_PANELS ? panels.slice(panels.length - MAX_PANELS) : panels;
}

function isWritablePanel(panel: PanelRef): boolean {
  return panel.view !== '' && panel.id !== '';
}

export function buildSearch(state: SearchState): string {
  const parts: string[] = [];
  if (state.q !== undefined && state.q !== '') parts.push(`q=${encode(state.q)}`);
  if (state.sort !== undefined && state.sort.column !== '') {
    parts.push(`sort=${encode(state.sort.column)}:${state.sort.dir}`);
  }
  // Plain code-unit order, not the locale's: the same filters must give the same text on every machine.
  const keys = Object.keys(state.filters)
    .filter((key) => key !== '')
    .sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  for (const key of keys) {
    parts.push(`${FILTER_PREFIX}${encode(key)}=${encode(state.filters[key] ?? '')}`);
  }
  if (state.tab !== undefined && state.tab !== '') parts.push(`tab=${encode(state.tab)}`);
  const panels = lastPanels(state.panels.filter(isWritablePanel));
  if (panels.length > 0) {
    parts.push(`p=${panels.map((panel) => `${encode(panel.view)}:${encode(panel.id)}`).join(',')}`);
  }
  return parts.length === 0 ? '' : `?${parts.join('&')}`;
}

function parseSort(raw: string): SortSpec | undefined {
  const at = raw.lastIndexOf(':');
  if (at <= 0) return undefined;
  const dir = raw.slice(at + 1);
  if (dir !== 'asc' && dir !== 'desc') return undefined;
  return { column: decode(raw.slice(0, at)), dir };
}

function parsePanels(raw: string): PanelRef[] {
  const panels: PanelRef[] = [];
  for (const chunk of raw.split(',')) {
    const at = chunk.indexOf(':');
    // No colon, nothing before it or nothing after it: a broken chunk; the rest of the stack still works.
    if (at <= 0 || at === chunk.length - 1) continue;
    panels.push({ view: decode(chunk.slice(0, at)), id: decode(chunk.slice(at + 1)) });
    // A hand-edited address cannot exceed the ceiling.
    if (panels.length === MAX_PANELS) break;
  }
  return panels;
}

/**
 * Reads the search part of an address (the leading "?" is optional). The structural ":" and "," are found in
 * the raw text before decoding, so a value that had them percent-encoded keeps them. For a repeated parameter
 * the last acceptable occurrence wins.
 */
export function parseSearch(text: string): SearchState {
  const raw = text.startsWith('?') ? text.slice(1) : text;
  let q: string | undefined;
  let sort: SortSpec | undefined;
  let tab: string | undefined;
  let panels: readonly PanelRef[] = [];
  // A map rather than an object: a key such as "__proto__" from a hand-edited link must stay an ordinary key.
  const filters = new Map<string, string>();

  for (const pair of raw.split('&')) {
    if (pair === '') continue;
    const eq = pair.indexOf('=');
    const name = decode(eq === -1 ? pair : pair.slice(0, eq));
    const value = eq === -1 ? '' : pair.slice(eq + 1);
    if (name === 'q') {
      const decoded = decode(value);
      if (decoded !== '') q = decoded;
    } else if (name === 'sort') {
      sort = parseSort(value) ?? sort;
    } else if (name === 'tab') {
      const decoded = decode(value);
      if (decoded !== '') tab = decoded;
    } else if (name === 'p') {
      const parsed = parsePanels(value);
      if (parsed.length > 0) panels = parsed;
    } else if (name.startsWith(FILTER_PREFIX) && name.length > FILTER_PREFIX.length) {
      filters.set(name.slice(FILTER_PREFIX.length), decode(value));
    }
    // Anything else (a tracking mark appended to a link, say) is skipped silently.
  }

  const state: SearchState = { filters: Object.fromEntries(filters), panels };
  if (q !== undefined) state.q = q;
  if (sort !== undefined) state.sort = sort;
  if (tab !== undefined) state.tab = tab;
  return state;
}

/** Raises the panel if it is already open (never doubles it); a full stack pushes out its bottom panel. */
export function pushPanel(state: SearchState, panel: PanelRef): SearchState {
  const others = state.panels.filter((open) => open.view !== panel.view || open.id !== panel.id);
  return { ...state, panels: lastPanels([...others, { view: panel.view, id: panel.id }]) };
}

/** Drops the top panel; an empty stack is returned unchanged. */
export function popPanel(state: SearchState): SearchState {
  if (state.panels.length === 0) return state;
  return { ...state, panels: state.panels.slice(0, -1) };
}
