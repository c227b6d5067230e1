// Money commands, declared as data next to their endpoints: what goes over the wire (path, method, body,
// idempotency key), the confirmation phrase shown on success, and the prefixes marked stale afterwards. Each is a
// command of the shared factory (`wireCommand`), so a panel runs it with `useCommand(issueCommand, …)`;
// `describe` gives the bare request for tests.
//
// Every money command marks "money", "people" and "payroll" stale. Nothing is updated on screen before the
// server answers: a balance shown before the answer would be a balance nobody computed. The commands that create
// a record (issue, return, transfer, claim) carry the form's idempotency key, so a double press or a retry after
// a lost answer posts once; decisions and reversals are refused by the server when repeated, and take no key.

import { wireCommand } from '@/shared/commands/wire-command';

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

export interface PersonSettingsCommandIn {
  id: string;
  settings: PersonSettingsIn;
}

/** No toast: the settings panel states the result in its own note. */
export const updatePersonSettingsCommand = wireCommand<PersonSettingsCommandIn, PersonCardOut>({
  describe: ({ id, settings }) => ({ path: accountablePaths.person(id), method: 'PATCH', body: settings }),
  successPhrase: null,
  invalidates: MONEY_INVALIDATES,
  check: checkedCard,
});

export const issueCommand = wireCommand<IssueIn, IssueOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.issues,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: 'Деньги выданы',
  invalidates: MONEY_INVALIDATES,
  check: checkedIssue,
});

export const returnCommand = wireCommand<ReturnIn, ReturnOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.returns,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: 'Возврат принят',
  invalidates: MONEY_INVALIDATES,
  check: checkedReturn,
});

export const transferCommand = wireCommand<TransferIn, TransferOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.transfers,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  // The panel's own note reports both balances; the toast only says which of the two things happened.
  successPhrase: (_input, answer) =>
    answer.status === 'pending' ? 'Передача ждёт подтверждения получателя' : 'Остаток передан',
  invalidates: MONEY_INVALIDATES,
  check: checkedTransfer,
});

/** A reversal: the record's id and the trimmed basis (at least ten characters, the server's minimum). */
export interface ReversalIn {
  id: string;
  basis: string;
}

export const reverseIssueCommand = wireCommand<ReversalIn, IssueOut>({
  describe: ({ id, basis }) => ({ path: accountablePaths.reverseIssue(id), method: 'POST', body: { basis } }),
  successPhrase: 'Выдача отменена',
  invalidates: MONEY_INVALIDATES,
  check: checkedIssue,
});

export const reverseReturnCommand = wireCommand<ReversalIn, ReturnOut>({
  describe: ({ id, basis }) => ({
    path: accountablePaths.reverseReturn(id),
    method: 'POST',
    body: { basis },
  }),
  successPhrase: 'Возврат отменён',
  invalidates: MONEY_INVALIDATES,
  check: checkedReturn,
});

export const reverseClaimCommand = wireCommand<ReversalIn, ClaimOut>({
  describe: ({ id, basis }) => ({
    path: accountablePaths.claimDecision(id, 'reverse'),
    method: 'POST',
    body: { basis },
  }),
  successPhrase: 'Приём чека отменён',
  invalidates: MONEY_INVALIDATES,
  check: checkedClaim,
});

export const createClaimCommand = wireCommand<ClaimIn, ClaimOut>({
  describe: (body, idempotencyKey) => ({
    path: accountablePaths.claims,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: 'Отчёт по чеку принят',
  invalidates: MONEY_INVALIDATES,
  check: checkedClaim,
});

export const acceptClaimCommand = wireCommand<{ id: string }, ClaimOut>({
  describe: ({ id }) => ({ path: accountablePaths.claimDecision(id, 'accept'), method: 'POST' }),
  successPhrase: 'Чек принят',
  invalidates: MONEY_INVALIDATES,
  check: checkedClaim,
});

/** Returning and rejecting need a reason: the person in the field must know what to fix. */
export interface ClaimDecisionIn {
  id: string;
  reason: string;
}

export const returnClaimCommand = wireCommand<ClaimDecisionIn, ClaimOut>({
  describe: ({ id, reason }) => ({
    path: accountablePaths.claimDecision(id, 'return'),
    method: 'POST',
    body: { reason },
  }),
  successPhrase: 'Чек возвращён на доработку',
  invalidates: MONEY_INVALIDATES,
  check: checkedClaim,
});

export const rejectClaimCommand = wireCommand<ClaimDecisionIn, ClaimOut>({
  describe: ({ id, reason }) => ({
    path: accountablePaths.claimDecision(id, 'reject'),
    method: 'POST',
    body: { reason },
  }),
  successPhrase: 'Чек отклонён: сумма осталась на человеке',
  invalidates: MONEY_INVALIDATES,
  check: checkedClaim,
});

/** No toast: the sentence above the queue is the confirmation, with what was skipped and why. */
export const bulkAcceptCommand = wireCommand<{ claimIds: readonly string[] }, BulkAcceptOut>({
  describe: ({ claimIds }) => ({
    path: accountablePaths.bulkAccept,
    method: 'POST',
    body: { claim_ids: claimIds },
  }),
  successPhrase: null,
  invalidates: MONEY_INVALIDATES,
  check: checkedBulkAccept,
});
