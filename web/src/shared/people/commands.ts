// Commands of the people section, declared as data next to their endpoints: what goes over the wire (path,
// method, body, idempotency key), the confirmation phrase shown on success, and which cache prefixes are marked
// stale afterwards. Each is a command of the shared factory (`wireCommand`), so a screen runs it with
// `useCommand(changeEmployeeStatus, …)`; `describe` gives the bare request for tests.
//
// Every change of an employee, his status, documents or tariff marks the root "people" stale; changes of
// assignments also mark "org", whose site staffing moves with them. Creations (an employee, a document, an
// assignment, a transfer, a tariff change) carry the form's idempotency key, so a double press or a retry after
// a lost answer creates one record; the other commands ignore it.

import type { QueryClient, QueryKey } from '@tanstack/react-query';

import { wireCommand } from '@/shared/commands/wire-command';

import { assignmentPath, checkedAssignment, checkedRateChange, EMPLOYEES_PATH, employeePath } from './api';
import { ORG_ROOT, peopleKeys } from './keys';
import type {
  AssignmentIn,
  AssignmentOut,
  BulkAssignmentIn,
  BulkAssignmentOut,
  BulkResult,
  BulkStatusIn,
  CloseAssignmentIn,
  DocumentIn,
  DocumentOut,
  DuplicateReport,
  EmployeeIn,
  EmployeeOut,
  EmployeePatch,
  FireIn,
  RateChangeIn,
  RateChangeOut,
  StatusChangeIn,
  TransferIn,
} from './types';

const PEOPLE_ROOT: readonly QueryKey[] = [peopleKeys.all];
const PEOPLE_AND_ORG: readonly QueryKey[] = [peopleKeys.all, ORG_ROOT];

export const createEmployee = wireCommand<EmployeeIn, EmployeeOut>({
  describe: (input, key) => ({ path: EMPLOYEES_PATH, method: 'POST', body: input, idempotencyKey: key }),
  successPhrase: 'Человек заведён',
  invalidates: PEOPLE_ROOT,
});

export const patchEmployee = wireCommand<{ id: string; patch: EmployeePatch }, EmployeeOut>({
  describe: ({ id, patch }) => ({ path: employeePath(id), method: 'PATCH', body: patch }),
  successPhrase: 'Карточка сохранена',
  invalidates: PEOPLE_ROOT,
});

export const changeEmployeeStatus = wireCommand<{ id: string; change: StatusChangeIn }, EmployeeOut>({
  describe: ({ id, change }) => ({ path: employeePath(id, '/status'), method: 'POST', body: change }),
  successPhrase: 'Статус изменён',
  invalidates: PEOPLE_ROOT,
});

// Firing closes the person's live assignments, which changes the staffing of their sites: "org" as well.
export const fireEmployee = wireCommand<{ id: string; fire: FireIn }, EmployeeOut>({
  describe: ({ id, fire }) => ({ path: employeePath(id, '/fire'), method: 'POST', body: fire }),
  successPhrase: 'Увольнение оформлено',
  invalidates: PEOPLE_AND_ORG,
});

export const addDocument = wireCommand<{ id: string; document: DocumentIn }, DocumentOut>({
  describe: ({ id, document }, key) => ({
    path: employeePath(id, '/documents'),
    method: 'POST',
    body: document,
    idempotencyKey: key,
  }),
  successPhrase: 'Документ добавлен',
  invalidates: PEOPLE_ROOT,
});

/** "Статус изменён" for one person, "Статус изменён у {n}" for more; nothing when nobody changed. */
export function bulkStatusPhrase(result: BulkResult): string | null {
  if (result.updated === 0) return null;
  return result.updated === 1 ? 'Статус изменён' : `Статус изменён у ${result.updated}`;
}

export const bulkStatus = wireCommand<BulkStatusIn, BulkResult>({
  describe: (input) => ({ path: `${EMPLOYEES_PATH}/bulk-status`, method: 'POST', body: input }),
  successPhrase: (_input, answer) => bulkStatusPhrase(answer),
  invalidates: PEOPLE_ROOT,
});

// The assignment panels say in detail what happened, so creation and batch creation show no toast.
export const createAssignment = wireCommand<AssignmentIn, AssignmentOut>({
  describe: (input, key) => ({
    path: '/api/v1/assignments',
    method: 'POST',
    body: input,
    idempotencyKey: key,
  }),
  successPhrase: null,
  invalidates: PEOPLE_AND_ORG,
  check: checkedAssignment,
});

export const createAssignmentsBulk = wireCommand<BulkAssignmentIn, BulkAssignmentOut>({
  describe: (input, key) => ({
    path: '/api/v1/assignments/bulk',
    method: 'POST',
    body: input,
    idempotencyKey: key,
  }),
  successPhrase: null,
  invalidates: PEOPLE_AND_ORG,
});

export const closeAssignment = wireCommand<{ id: string; close: CloseAssignmentIn }, AssignmentOut>({
  describe: ({ id, close }) => ({ path: assignmentPath(id, '/close'), method: 'POST', body: close }),
  successPhrase: 'Человек снят с объекта',
  invalidates: PEOPLE_AND_ORG,
  check: checkedAssignment,
});

export const transferAssignment = wireCommand<{ id: string; transfer: TransferIn }, AssignmentOut>({
  describe: ({ id, transfer }, key) => ({
    path: assignmentPath(id, '/transfer'),
    method: 'POST',
    body: transfer,
    idempotencyKey: key,
  }),
  successPhrase: 'Человек переведён',
  invalidates: PEOPLE_AND_ORG,
  check: checkedAssignment,
});

export const changeRate = wireCommand<{ id: string; change: RateChangeIn }, RateChangeOut>({
  describe: ({ id, change }, key) => ({
    path: assignmentPath(id, '/rate-change'),
    method: 'POST',
    body: change,
    idempotencyKey: key,
  }),
  successPhrase: 'Ставка изменена',
  invalidates: PEOPLE_ROOT,
  check: checkedRateChange,
});

/**
 * The server sends the duplicate report once, with the created record. The creation form keeps it for the card
 * (call this from its success handler): the card reads it under "people", "duplicate-warning", id.
 */
export function rememberDuplicateWarning(client: QueryClient, created: EmployeeOut): void {
  const report: DuplicateReport | null | undefined = created.duplicate_warning;
  if (report === undefined || report === null) return;
  client.setQueryData(peopleKeys.duplicateWarning(created.id), report);
}
