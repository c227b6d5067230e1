// The one way a screen sends a command (a write) to the server.
//
// A command is declared once, next to its endpoint, as plain data through the factory of `./wire-command`:
//
//   export const issueCash = wireCommand<IssueIn, IssueOut>({
//     describe: (body, idempotencyKey) => ({ path: '/api/v1/accountable/issues', method: 'POST', body,
//       idempotencyKey }),
//     successPhrase: 'Деньги выданы',                       // the success toast; null for silence
//     invalidates: [['money'], ['people'], ['payroll']],    // prefixes marked stale after success
//     check: checkedIssue,                                  // the answer checked on arrival
//     mutationKey: ['money'],                               // optional: `useIsMutating` sees it in flight
//   });
//
// and a form runs it through the hook:
//
//   const issue = useCommand(issueCash, {
//     refusal: can(permissions, 'core.accountable.issue')
//       ? null
//       : 'Выдавать деньги может финансовый отдел. Право выдаёт администратор.',
//     busyText: 'Выдача уже оформляется, ждём ответ сервера. Второй запрос не отправляем.',
//     onSuccess: (answer) => { setAmount(''); },
//     onFailure: errors.setFailure,                          // useFormErrors places `fields` under the inputs
//   });
//   <button type="button" aria-busy={issue.pending} onClick={() => void issue.submit(values, checkFields)}>
//     {issue.pending ? 'Выдаём…' : 'Выдать'}
//   </button>
//   <CommandLine command={issue} />
//   <FormError failure={issue.failure} />
//
// What the hook guarantees:
// - One idempotency key per open form: made when the form mounts, kept across a double press and across a retry
//   after a failure (a lost answer is repeated under the same key, so the server returns the record it already
//   made instead of a second one), and replaced by a fresh key after every success, so a form that stays open
//   for the next entry never sends its next entry under the spent key.
// - Nothing is sent twice: a press while the request runs sends nothing and answers with `busyText`.
// - The button is never disabled to refuse: a press without the permission sends nothing and answers with the
//   `refusal` text, which names the missing permission and who grants it.
// - On success: the declared phrase appears as a toast (through the query cache's success hook, which reads
//   `meta`), the declared answer goes into the cache, the declared prefixes are marked stale, then `onSuccess`
//   runs.
// - A failure is never a toast: it is kept in `failure` for the form to show in place (and handed to
//   `onFailure`).

import { useMutation, useQueryClient, type QueryKey } from '@tanstack/react-query';
import { useCallback, useRef, useState } from 'react';

import { newIdempotencyKey } from '@/shared/api/idempotency-key';
import type { ErrorEnvelope } from '@/shared/api/wire';
import { describeError } from '@/shared/errors/describe-error';

import { invalidatePrefixes } from './invalidate';

export interface CommandDef<Input, Answer> {
  /** Sends the command with the form's idempotency key (a command that takes none simply ignores it). */
  send: (input: Input, idempotencyKey: string) => Promise<Answer>;
  /** Metadata seen by the cache's success hook; spread `подтверждение(…)` in to declare the success phrase. */
  meta?: Record<string, unknown>;
  /**
   * The mutation key the request runs under, so that another part of the screen can ask the cache whether
   * commands of this kind are still travelling (`useIsMutating({ mutationKey })`) before it acts on figures
   * those commands are about to change. Absent: the request runs without a key.
   */
  mutationKey?: QueryKey;
  /** Key prefixes marked stale after a success: a list, or a rule over the input and the answer. */
  invalidates?: readonly QueryKey[] | ((input: Input, answer: Answer) => readonly QueryKey[]);
  /**
   * The answer put into the cache at once, before the prefixes are marked stale: the screen shows the server's
   * figure without waiting for the refetch.
   */
  writes?: (input: Input, answer: Answer) => CacheWrite<Answer>;
}

/** One cache entry a command's answer fills. */
export interface CacheWrite<Answer> {
  key: QueryKey;
  data: Answer;
}

/** Declares a command; only here so that its input and answer types are inferred once. */
export function defineCommand<Input, Answer>(def: CommandDef<Input, Answer>): CommandDef<Input, Answer> {
  return def;
}

/** The line for a second press while a request runs, for forms that have no wording of their own. */
export const ЗАПРОС_УЖЕ_УШЁЛ = 'Запрос уже ушёл, ждём ответ сервера.';

export interface CommandOptions<Input, Answer> {
  /**
   * Why this person may not send the command, in words: which permission is missing and who grants it. Null or
   * absent when allowed. The button stays pressable and a press shows this instead of sending.
   */
  refusal?: string | null;
  /** The form's own line for a second press while its request runs. */
  busyText?: string;
  onSuccess?: (answer: Answer, input: Input) => void;
  onFailure?: (error: unknown) => void;
}

export type CommandOutcome<Answer> =
  | { status: 'done'; answer: Answer }
  /** The permission is missing; nothing was sent. */
  | { status: 'refused' }
  /** The same form's request is still under way; nothing was sent. */
  | { status: 'busy' }
  /** The form's own check stopped the submission; nothing was sent. */
  | { status: 'stopped' }
  | { status: 'failed'; error: unknown };

export interface Command<Input, Answer> {
  /**
   * Sends the command. Checks in order: the permission, a request already under way, then `check` (the form's
   * own checks; return false when they found something to show). Never throws.
   */
  submit: (input: Input, check?: () => boolean) => Promise<CommandOutcome<Answer>>;
  /** A request is under way. */
  pending: boolean;
  /** The line to show beside the button: the refusal or the second-press answer; null when there is nothing. */
  line: string | null;
  /** The last submission's failure, to show in place; null before any and after a success. */
  failure: ErrorEnvelope | null;
  /** Forgets the line and the failure (the person changed something). */
  reset: () => void;
  /** Takes a fresh key now: the form was cleared for a new entry without a success (a rare case). */
  renewKey: () => void;
}

type LineKind = 'refusal' | 'busy' | null;

export function useCommand<Input, Answer>(
  def: CommandDef<Input, Answer>,
  { refusal = null, busyText = ЗАПРОС_УЖЕ_УШЁЛ, onSuccess, onFailure }: CommandOptions<Input, Answer> = {},
): Command<Input, Answer> {
  const client = useQueryClient();
  const [firstKey] = useState(newIdempotencyKey);
  const key = useRef(firstKey);
  // Set synchronously at the start of a submission, so two presses within one frame cannot both pass: the
  // pending state of React would only show the first one after a render.
  const inFlight = useRef(false);
  const [pending, setPending] = useState(false);
  const [lineKind, setLineKind] = useState<LineKind>(null);
  const [failure, setFailure] = useState<ErrorEnvelope | null>(null);

  const mutation = useMutation<Answer, unknown, Input>({
    // The key is read when the request leaves; it changes only after a success, never while one is in flight.
    mutationFn: (input) => def.send(input, key.current),
    ...(def.meta === undefined ? {} : { meta: def.meta }),
    ...(def.mutationKey === undefined ? {} : { mutationKey: def.mutationKey }),
  });
  const { mutateAsync } = mutation;

  const submit = useCallback(
    async (input: Input, check?: () => boolean): Promise<CommandOutcome<Answer>> => {
      if (refusal !== null && refusal !== '') {
        setLineKind('refusal');
        return { status: 'refused' };
      }
      if (inFlight.current) {
        setLineKind('busy');
        return { status: 'busy' };
      }
      if (check !== undefined && !check()) {
        setLineKind(null);
        return { status: 'stopped' };
      }
      inFlight.current = true;
      setPending(true);
      setLineKind(null);
      setFailure(null);
      try {
        const answer = await mutateAsync(input);
        key.current = newIdempotencyKey();
        const entry = def.writes?.(input, answer);
        if (entry !== undefined) client.setQueryData(entry.key, entry.data);
        const prefixes =
          typeof def.invalidates === 'function' ? def.invalidates(input, answer) : def.invalidates;
        if (prefixes !== undefined) void invalidatePrefixes(client, prefixes);
        onSuccess?.(answer, input);
        return { status: 'done', answer };
      } catch (error) {
        // The key stays: repeating is the person's decision, and it must reach the server as the same command.
        setFailure({ ...describeError(error) });
        onFailure?.(error);
        return { status: 'failed', error };
      } finally {
        inFlight.current = false;
        setPending(false);
        setLineKind((kind) => (kind === 'busy' ? null : kind));
      }
    },
    [client, def, mutateAsync, onFailure, onSuccess, refusal],
  );

  const reset = useCallback(() => {
    setLineKind(null);
    setFailure(null);
  }, []);

  const renewKey = useCallback(() => {
    if (!inFlight.current) key.current = newIdempotencyKey();
  }, []);

  const line =
    lineKind === 'refusal' ? (refusal === '' ? null : refusal) : lineKind === 'busy' ? busyText : null;

  return { submit, pending, line, failure, reset, renewKey };
}
