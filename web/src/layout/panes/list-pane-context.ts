import { createContext, type RefObject } from 'react';

import type { ListWalker } from './list-keyboard';

/**
 * What a list pane lends the rows inside it: the body that scrolls them, and the slot where a list that draws
 * only the rows in view puts its walker, so the pane's keyboard walk reaches rows that are not drawn.
 */
export interface ListPaneContextValue {
  body: RefObject<HTMLDivElement | null>;
  walker: RefObject<ListWalker | null>;
}

export const ListPaneContext = createContext<ListPaneContextValue | null>(null);
