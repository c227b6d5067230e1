// The ticked rows of the registry and the sentence of the last batch. Both belong to one selection of the list
// (one query): they live in the screen's memory, never in the address, and read as empty as soon as the query
// changes, since the ticks were made on rows that may no longer be in the list.

import { useCallback, useState } from 'react';

import type { BulkResult } from '@/shared/people/types';

const NOTHING: ReadonlySet<string> = new Set();

export interface RowSelection {
  ids: ReadonlySet<string>;
  toggle: (id: string, on: boolean) => void;
  clear: () => void;
}

/** `listKey` names the selection of the list; a new one starts with nothing ticked. */
export function useRowSelection(listKey: string): RowSelection {
  const [state, setState] = useState<{ key: string; ids: ReadonlySet<string> }>({
    key: listKey,
    ids: NOTHING,
  });
  const ids = state.key === listKey ? state.ids : NOTHING;

  const toggle = useCallback(
    (id: string, on: boolean) => {
      setState((current) => {
        const next = new Set(current.key === listKey ? current.ids : NOTHING);
        if (on) next.add(id);
        else next.delete(id);
        return { key: listKey, ids: next };
      });
    },
    [listKey],
  );
  const clear = useCallback(() => {
    setState({ key: listKey, ids: NOTHING });
  }, [listKey]);

  return { ids, toggle, clear };
}

export interface BatchOutcome {
  result: BulkResult | null;
  remember: (result: BulkResult) => void;
}

/** The last batch's result, shown where the bar stood until the list's selection changes. */
export function useBatchOutcome(listKey: string): BatchOutcome {
  const [state, setState] = useState<{ key: string; result: BulkResult | null }>({
    key: listKey,
    result: null,
  });
  const remember = useCallback(
    (result: BulkResult) => {
      setState({ key: listKey, result });
    },
    [listKey],
  );
  return { result: state.key === listKey ? state.result : null, remember };
}
