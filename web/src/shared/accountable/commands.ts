// Money commands, declared as data next to their endpoints: what goes over the wire (path, method, body,
// idempotency key), the confirmation phrase shown on success, and the prefixes marked stale afterwards. Each is a
// `CommandDef` of the shared command helper, so a panel runs it with `useCommand(issueCommand, …)`; `describe`
// gives the bare request for tests and for code that sends it another way.
//
// Every money command marks "money", "people" and "payroll" stale. Nothing is updated on screen before the
// server answers: a balance shown before the answer would be a balance nobody computed. The commands that create
// a record (issue, return, transfer, claim) carry the form's idempotency key, so a double press or a retry after
// a lost answer posts once; decisions and reversals are refused by the server when repeated, and take no key.

import type { QueryKey } from '@tanstack/react-query';

import { request, type HttpMethod } from '@/shared/api/client';
import type { CommandDef } from '@/shared/commands/use-command';
import { подтверждение } from '@/shared/ui/toasts/confirmation';

import {
  accountablePaths,
  checkedBulkAccept,
  checkedCard,
  checkedClaim,
  checkedIssue,
  checkedReturn,
  checkedTransfer,
} from './api';
import { MONEY_INVALIDATES } from './keys';
import type {
  BulkAcceptOut,
  ClaimIn,
  ClaimOut,
  IssueIn,
  IssueOut,
  PersonCardOut,
  PersonSettingsIn,
  ReturnIn,
  ReturnOut,
  TransferIn,
  TransferOut,
} from './types';

/** What goes over the wire. */
export interface MoneyRequest {
  path: string;
  method: HttpMethod;
  body?: unknown;
  /** Only for the commands that create a record. */
  idempotencyKey?: string;
}

type Phrase<Input, Answer> = string | ((input: Input, answer: Answer) => string | null);

export interface MoneyCommand<Input, Answer> extends CommandDef<Input, Answer> {
  describe: (input: Input, idempotencyKey: string) => MoneyRequest;
  /** The confirmation toast; null: the screen states the result itself. */
  successPhrase: Phrase<Input, Answer> | null;
  invalidates: readonly QueryKey[];
}

function command<Input, Answer>(def: {
  describe: (input: Input, idempotencyKey: string) => MoneyRequest;
  successPhrase: Phrase<Input, Answer> | null;
  check: (answer: Answer) => Answer;
}): MoneyCommand<Input, Answer> {
  const { describe, successPhrase, check } = def;
  return {
    describe,
    successPhrase,
    invalidates: MONEY_INVALIDATES,
    ...(successPhrase === null ? {} : { meta: { ...подтверждение<Input, Answer>(successPhrase) } }),
    send: async (input, key) => {
      const { path, method, body, idempotencyKey } = describe(input, key);
      const answer = await request<Answer>(path, {
        method,
        ...(body === undefined ? {} : { body }),
        ...(idempotencyKey === undefined ? {} : { idempotencyKey }),
      });
      return check(answer);
    },
  };
}

export interface PersonSettingsCommandIn {
  id: string;
  settings: PersonSettingsIn;
}

/** No toast: the settings panel states the result in its own note. */
export const updatePersonSettingsCommand = command<PersonSettingsCommandIn, PersonCardOut>({
  describe: ({ id, settings }) => ({ path: accountablePaths.person(id), method: 'PATCH', body: settings }),
  successPhrase: null,
  check: checkedCard,
});

export const issueCommand = command<IssueIn, IssueOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.issues,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: 'Деньги выданы',
  check: checkedIssue,
});

export const returnCommand = command<ReturnIn, ReturnOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.returns,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: 'Возврат принят',
  check: checkedReturn,
});

export const transferCommand = command<TransferIn, TransferOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.transfers,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  // The panel's own note reports both balances; the toast only says which of the two things happened.
  successPhrase: (_input, answer) =>
    answer.status === 'pending' ? 'Передача ждёт подтверждения получателя' : 'Остаток передан',
  check: checkedTransfer,
});

/** A reversal: the record's id and the trimmed basis (at least ten characters, the server's minimum). */
export interface ReversalIn {
  id: string;
  basis: string;
}

export const reverseIssueCommand = command<ReversalIn, IssueOut>({
  describe: ({ id, basis }) => ({ path: accountablePaths.reverseIssue(id), method: 'POST', body: { basis } }),
  successPhrase: 'Выдача отменена',
  check: checkedIssue,
});

export const reverseReturnCommand = command<ReversalIn, ReturnOut>({
  describe: ({ id, basis }) => ({
    path: accountablePaths.reverseReturn(id),
    method: 'POST',
    body: { basis },
  }),
  successPhrase: 'Возврат отменён',
  check: checkedReturn,
});

export const reverseClaimCommand = command<ReversalIn, ClaimOut>({
  describe: ({ id, basis }) => ({
    path: accountablePaths.claimDecision(id, 'reverse'),
    method: 'POST',
    body: { basis },
  }),
  successPhrase: 'Приём чека отменён',
  check: checkedClaim,
});

export const createClaimCommand = command<ClaimIn, ClaimOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.claims,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: 'Отчёт по чеку принят',
  check: checkedClaim,
});

export const acceptClaimCommand = command<{ id: string }, ClaimOut>({
  describe: ({ id }) => ({ path: accountablePaths.claimDecision(id, 'accept'), method: 'POST' }),
  successPhrase: 'Чек принят',
  check: checkedClaim,
});

/** Returning and rejecting need a reason: the person in the field must know what to fix. */
export interface ClaimDecisionIn {
  id: string;
  reason: string;
}

export const returnClaimCommand = command<ClaimDecisionIn, ClaimOut>({
  describe: ({ id, reason }) => ({
    path: accountablePaths.claimDecision(id, 'return'),
    method: 'POST',
    body: { reason },
  }),
  successPhrase: 'Чек возвращён на доработку',
  check: checkedClaim,
});

export const rejectClaimCommand = command<ClaimDecisionIn, ClaimOut>({
  describe: ({ id, reason }) => ({
    path: accountablePaths.claimDecision(id, 'reject'),
    method: 'POST',
    body: { reason },
  }),
  successPhrase: 'Чек отклонён: сумма осталась на человеке',
  check: checkedClaim,
});

/** No toast: the sentence above the queue is the confirmation, with what was skipped and why. */
export const bulkAcceptCommand = command<{ claimIds: readonly string[] }, BulkAcceptOut>({
  describe: ({ claimIds }) => ({
    path: accountablePaths.bulkAccept,
    method: 'POST',
    body: { claim_ids: claimIds },
  }),
  successPhrase: null,
  check: checkedBulkAccept,
});
