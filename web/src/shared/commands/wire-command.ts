// The one factory of server commands. A domain declares each command as data next to its endpoints: what goes
// over the wire (path, method, body, idempotency key), the phrase shown on success, which cache prefixes are
// marked stale afterwards and, rarely, an answer to put into the cache at once. The result is a `CommandDef`, so
// a screen runs it with `useCommand`; `describe` gives the bare request for tests.
//
// The phrase becomes the command's `meta` here, in one place: a command whose phrase were kept anywhere else
// would succeed silently, because the toast is shown by the cache's success hook from `meta` alone.

import type { QueryKey } from '@tanstack/react-query';

import { request, type HttpMethod } from '@/shared/api/client';
import { подтверждение } from '@/shared/ui/toasts/confirmation';

import type { CacheWrite, CommandDef } from './use-command';

/** What goes over the wire. */
export interface WireRequest {
  path: string;
  method: HttpMethod;
  body?: unknown;
  /** Only for the commands that create a record; the others ignore the form's key. */
  idempotencyKey?: string;
}

/** A fixed phrase, or one chosen by the input and the answer (null: nothing to say for this outcome). */
export type SuccessPhrase<Input, Answer> = string | ((input: Input, answer: Answer) => string | null);

export type StaleRule<Input, Answer> = (input: Input, answer: Answer) => readonly QueryKey[];

type Stale<Input, Answer> = readonly QueryKey[] | StaleRule<Input, Answer>;

export interface WireCommand<
  Input,
  Answer,
  Marks extends Stale<Input, Answer> = readonly QueryKey[],
> extends CommandDef<Input, Answer> {
  describe: (input: Input, idempotencyKey: string) => WireRequest;
  /** The confirmation toast; null: the screen states the result itself (or nothing needs saying). */
  successPhrase: SuccessPhrase<Input, Answer> | null;
  invalidates: Marks;
}

interface WireCommandSpec<Input, Answer, Marks extends Stale<Input, Answer>> {
  describe: (input: Input, idempotencyKey: string) => WireRequest;
  successPhrase: SuccessPhrase<Input, Answer> | null;
  /** The toast's second line, shown under the phrase. */
  successDetail?: string;
  invalidates: Marks;
  /** Runs the request under this mutation key (see `CommandDef.mutationKey`). */
  mutationKey?: QueryKey;
  /** The answer put into the cache at once, before the prefixes are marked stale. */
  writes?: (input: Input, answer: Answer) => CacheWrite<Answer>;
  /** Checks of the answer on arrival (money, hours as decimal strings), before anyone uses it. */
  check?: (answer: Answer) => Answer;
}

export function wireCommand<Input, Answer>(
  spec: WireCommandSpec<Input, Answer, readonly QueryKey[]>,
): WireCommand<Input, Answer>;
export function wireCommand<Input, Answer>(
  spec: WireCommandSpec<Input, Answer, StaleRule<Input, Answer>>,
): WireCommand<Input, Answer, StaleRule<Input, Answer>>;
export function wireCommand<Input, Answer>(
  spec: WireCommandSpec<Input, Answer, Stale<Input, Answer>>,
): WireCommand<Input, Answer, Stale<Input, Answer>> {
  const { describe, successPhrase, successDetail, invalidates, mutationKey, writes, check } = spec;
  return {
    describe,
    successPhrase,
    invalidates,
    ...(successPhrase === null
      ? {}
      : { meta: { ...подтверждение<Input, Answer>(successPhrase, successDetail) } }),
    ...(mutationKey === undefined ? {} : { mutationKey }),
    ...(writes === undefined ? {} : { writes }),
    send: async (input, key) => {
      const { path, method, body, idempotencyKey } = describe(input, key);
      const answer = await request<Answer>(path, {
        method,
        ...(body === undefined ? {} : { body }),
        ...(idempotencyKey === undefined ? {} : { idempotencyKey }),
      });
      return check === undefined ? answer : check(answer);
    },
  };
}
