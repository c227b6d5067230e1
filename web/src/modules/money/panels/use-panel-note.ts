import { useState } from 'react';

import type { SuccessNote } from '../model/card';

/**
 * What a cash panel says after a success, and whether one happened: the panel stays open, and its second
 * button then says the work is done rather than cancelling it.
 */
export function usePanelNote() {
  const [note, setNote] = useState<SuccessNote | null>(null);
  const [done, setDone] = useState(false);
  return {
    note,
    done,
    succeeded: (next: SuccessNote) => {
      setNote(next);
      setDone(true);
    },
    /** A new attempt starts: the last success's note no longer describes what is on screen. */
    clear: () => {
      setNote(null);
    },
  };
}
