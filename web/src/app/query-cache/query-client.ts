// The one cache of server answers that every screen reads through. It decides when an answer is fresh enough
// to show without asking again, repeats a failed read once, and keeps the previous answer on screen while the
// next one loads.

import { keepPreviousData, MutationCache, QueryClient } from '@tanstack/react-query';

/** Within 30 seconds an answer is shown without asking again, so switching views causes no burst of requests. */
export const FRESH_FOR_MS = 30_000;
/** As long as the stored copy may be, so an entry never leaves memory before it could be shown from disk again. */
export const KEEP_UNUSED_FOR_MS = 24 * 60 * 60 * 1000;
export const READ_RETRIES = 1;
export const READ_RETRY_DELAY_MS = 1000;

/**
 * What a successful command hands to the confirmation handler: its metadata (where a command declares its
 * confirmation phrase), its input and the server's answer.
 */
export type CommandSuccessHandler = (
  meta: Record<string, unknown> | undefined,
  input: unknown,
  answer: unknown,
) => void;

let commandSucceeded: CommandSuccessHandler | null = null;

/** The toasts install here the one handler that turns a command's declared phrase into a confirmation. */
export function setCommandSuccessHandler(handler: CommandSuccessHandler | null): void {
  commandSucceeded = handler;
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    mutationCache: new MutationCache({
      onSuccess: (answer, input, _onMutateResult, mutation) => {
        try {
          commandSucceeded?.(mutation.meta, input, answer);
        } catch {
          // A broken confirmation must not turn a command that went through into a failure.
        }
      },
    }),
    defaultOptions: {
      queries: {
        staleTime: FRESH_FOR_MS,
        gcTime: KEEP_UNUSED_FOR_MS,
        // Whatever the failure, a refusal included: one more try a second later, then the error state.
        retry: READ_RETRIES,
        retryDelay: READ_RETRY_DELAY_MS,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        // A list whose filter changed keeps its rows until the new answer is there, instead of a skeleton.
        placeholderData: keepPreviousData,
        // The browser's idea of being online says nothing about a server on the local network; a read that
        // cannot reach it fails and says so instead of waiting silently.
        networkMode: 'always',
      },
      mutations: {
        // A command is never repeated by the cache: a repetition is the person's decision and goes out with the
        // same idempotency key. Nor is it ever paused for lack of network to be sent later: a money command must
        // not leave hours later after a restart. Without a network it fails at once with the network envelope.
        retry: false,
        networkMode: 'always',
      },
    },
  });
}

// Prefix matching and invalidation live with the command helper, which every command goes through.
export { invalidatePrefixes, keyStartsWith } from '@/shared/commands/invalidate';
