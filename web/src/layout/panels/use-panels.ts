// Opening and closing side panels from a section screen. The stack lives in the address, so a link opens the same
// stack for a colleague, Back re-opens a closed panel and a reload keeps it.
//
//   const { openPanel } = usePanels();
//   <button type="button" onClick={() => { openPanel({ view: 'issue', id: personId }); }}>Оформить выдачу</button>
//
// A panel that finishes its work and wants to add a filter or select a row in the same step builds the address
// itself from `popPanel` and the section's own address builders.

import { useCallback } from 'react';

import { popPanel, pushPanel, type PanelRef } from '@/shared/routing/search';
import { useSearchState } from '@/shared/routing/use-search-state';

export interface PanelsHandle {
  /** Bottom first, top last. */
  panels: readonly PanelRef[];
  /** Pushes the panel on top (or raises it if already open), as a new history entry. */
  openPanel: (panel: PanelRef) => void;
  /** Closes the top panel, as a new history entry, so Back brings it back. */
  closeTopPanel: () => void;
}

export function usePanels(): PanelsHandle {
  const { state, update } = useSearchState();
  const openPanel = useCallback(
    (panel: PanelRef) => {
      update((current) => pushPanel(current, panel));
    },
    [update],
  );
  const closeTopPanel = useCallback(() => {
    update(popPanel);
  }, [update]);
  return { panels: state.panels, openPanel, closeTopPanel };
}
