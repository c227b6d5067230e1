// Screens read and write their search state (text, sort, filters, card tab, panel stack) through the window's
// address, never through a state of their own, so a link or a reload opens the same screen.
//
//   const { state, update } = useSearchState();
//   update((s) => pushPanel(s, { view: 'issue', id: 'new' }));          // a new history entry: Back closes it
//   update((s) => withFilter(s, 'status', 'active'), { replace: true });  // filters replace the current entry
//
//   const search = useSearchText();   // for the search field of a list
//   <input value={search.text} onChange={(e) => { search.setText(e.target.value); }}
//          onKeyDown={(e) => { if (e.key === 'Enter') search.commit(); }} />
//
// Both keep the current path; to move to another view or row, build the path with `buildPath` and navigate.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';

import { buildSearch, parseSearch, type SearchState } from './search';

export interface UpdateOptions {
  /** Replace the current history entry instead of adding one (filters, search text, sort). */
  replace?: boolean;
}

export type SearchUpdate = SearchState | ((current: SearchState) => SearchState);

export interface SearchStateHandle {
  /** The parsed search part of the current address; the same object until the address changes. */
  state: SearchState;
  /** Writes a new state into the address, on the current path. A state that builds the same text is a no-op. */
  update: (next: SearchUpdate, options?: UpdateOptions) => void;
}

/** The search text after a delay since the last keystroke; Enter writes at once. */
export const SEARCH_TEXT_DELAY_MS = 250;

export function withSearchText(state: SearchState, text: string): SearchState {
  const next: SearchState = { ...state };
  if (text === '') delete next.q;
  else next.q = text;
  return next;
}

export function withFilter(state: SearchState, key: string, value: string | undefined): SearchState {
  const filters = new Map(Object.entries(state.filters));
  if (value === undefined) filters.delete(key);
  else filters.set(key, value);
  return { ...state, filters: Object.fromEntries(filters) };
}

export function useSearchState(): SearchStateHandle {
  const location = useLocation();
  const navigate = useNavigate();
  const state = useMemo(() => parseSearch(location.search), [location.search]);

  // Two updates in one event (say, a filter and then a panel) must build on each other, not both on the
  // address of the last render; the ref carries what was last written until the address catches up.
  const latest = useRef(location.search);
  useEffect(() => {
    latest.current = location.search;
  }, [location.search]);

  const update = useCallback(
    (next: SearchUpdate, options: UpdateOptions = {}) => {
      const current = latest.current;
      const resolved = typeof next === 'function' ? next(parseSearch(current)) : next;
      const search = buildSearch(resolved);
      if (search === buildSearch(parseSearch(current))) return;
      latest.current = search;
      void navigate({ search }, { replace: options.replace === true });
    },
    [navigate],
  );

  return { state, update };
}

export interface SearchTextHandle {
  /** What the field shows: the person's typing, or the address's text after Back or a followed link. */
  text: string;
  /** Call on every keystroke; the address follows after `SEARCH_TEXT_DELAY_MS` of quiet. */
  setText: (text: string) => void;
  /** Writes the text at once (the Enter key). */
  commit: () => void;
}

/**
 * The search field's text, written into the address as "q" after a pause in typing or at once on Enter. The
 * written text replaces the current history entry: a history step per word would make Back useless.
 */
export function useSearchText(): SearchTextHandle {
  const { state, update } = useSearchState();
  const addressText = state.q ?? '';
  const [text, setTextState] = useState(addressText);
  const [seenAddressText, setSeenAddressText] = useState(addressText);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  // The address changed under the field (Back, a link, a reset of the list): the field follows it.
  if (addressText !== seenAddressText) {
    setSeenAddressText(addressText);
    setTextState(addressText);
  }

  const write = useCallback(
    (value: string) => {
      clearTimeout(timer.current);
      timer.current = undefined;
      update((current) => withSearchText(current, value), { replace: true });
    },
    [update],
  );

  const setText = useCallback(
    (next: string) => {
      setTextState(next);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        write(next);
      }, SEARCH_TEXT_DELAY_MS);
    },
    [write],
  );

  const commit = useCallback(() => {
    write(text);
  }, [write, text]);

  // A pending write would land on whatever screen the person went to meanwhile.
  useEffect(
    () => () => {
      clearTimeout(timer.current);
    },
    [],
  );

  return { text, setText, commit };
}
