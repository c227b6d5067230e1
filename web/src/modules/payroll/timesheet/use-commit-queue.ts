import { useCallback, useRef } from 'react';

import type { Command } from '@/shared/commands/use-command';

/**
 * Silent commits of typed cells, one after another. A time-keeper types the next cell while the previous one
 * is still on its way; the command refuses a second request while one runs, so each commit waits for the one
 * before it instead of being dropped.
 */
export function useCommitQueue() {
  const tail = useRef<Promise<unknown>>(Promise.resolve());
  return useCallback(<Input, Answer>(command: Command<Input, Answer>, input: Input) => {
    const next = tail.current.then(() => command.submit(input));
    tail.current = next;
    return next;
  }, []);
}
