// Commands of the official contour, declared once through the shared factory. Every one marks the whole
// "official" tree stale. None puts its answer into the cache: a grid carried by an answer is built by the server
// without the screen's filter, while the cache key holds the filter, so writing it there would show unfiltered
// rows under a filtered caption.
//
// Silent ones (period creation, row loads, applying writ orders, a row's percent or state, the states of several
// rows) answer in the result line above the grid or in the cell itself; the rest say their toast.

import { wireCommand } from '@/shared/commands/wire-command';

import {
  checkedBulkPay,
  checkedBulkState,
  checkedClose,
  checkedGrid,
  checkedLoaded,
  checkedMatch,
  checkedPeriod,
  checkedReopen,
  checkedRow,
  checkedTranche,
  checkedWritOrder,
  officialPaths,
} from './api';
import { OFFICIAL_INVALIDATES } from './keys';
import type {
  BulkPayOut,
  BulkStateOut,
  CloseOut,
  ImportRowIn,
  MatchLineIn,
  MatchOut,
  OfficialGridOut,
  OfficialPeriodOut,
  OfficialRowOut,
  ReopenOut,
  RowIn,
  RowsLoadedOut,
  TrancheIn,
  TrancheOut,
  WritOrderIn,
  WritOrderOut,
} from './types';

export const TOASTS = {
  matched: 'Фамилии сопоставлены',
  trancheAdded: 'Транш добавлен',
  tranchePaid: 'Транш отмечен выплаченным',
  tranchesPaid: (n: number) => `Траншей отмечено: ${n}`,
  reversed: 'Выплата транша отменена',
  carryRefused: 'Отказ от переноса записан',
  closed: 'Официальный период закрыт',
  reopened: 'Официальный период открыт заново',
  writOrderCreated: 'Постановление пристава заведено',
} as const;

/** The toast after paying several tranches: one reads as paying one. */
export function tranchesPaidPhrase(paid: number): string {
  return paid === 1 ? TOASTS.tranchePaid : TOASTS.tranchesPaid(paid);
}

export interface CreatePeriodInput {
  /** The month in which the period starts. */
  year: number;
  month: number;
}

export const createPeriod = wireCommand<CreatePeriodInput, OfficialPeriodOut>({
  describe: ({ year, month }) => ({ path: officialPaths.periods, method: 'POST', body: { year, month } }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedPeriod,
});

export interface RowsInput {
  periodId: string;
  rows: RowIn[];
}

export const upsertRows = wireCommand<RowsInput, RowsLoadedOut>({
  describe: ({ periodId, rows }) => ({
    path: officialPaths.period(periodId, 'rows'),
    method: 'PUT',
    body: { rows },
  }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedLoaded,
});

export interface MatchInput {
  periodId: string;
  lines: MatchLineIn[];
}

export const matchNames = wireCommand<MatchInput, MatchOut>({
  describe: ({ periodId, lines }) => ({
    path: officialPaths.period(periodId, 'rows/match'),
    method: 'POST',
    body: { lines },
  }),
  successPhrase: TOASTS.matched,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedMatch,
});

export interface ImportInput {
  periodId: string;
  rows: ImportRowIn[];
}

/** In the contract only: the screens load through `upsertRows`, which keeps each row's percent, state and note. */
export const importRows = wireCommand<ImportInput, RowsLoadedOut>({
  describe: ({ periodId, rows }) => ({
    path: officialPaths.period(periodId, 'rows/import'),
    method: 'POST',
    body: { rows },
  }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedLoaded,
});

export const applyWrits = wireCommand<{ periodId: string }, OfficialGridOut>({
  describe: ({ periodId }) => ({ path: officialPaths.period(periodId, 'apply-writs'), method: 'POST' }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedGrid,
});

export interface RowWritInput {
  rowId: string;
  /** Null removes the deduction. */
  percent: string | null;
  version: number;
}

export const setRowWrit = wireCommand<RowWritInput, OfficialRowOut>({
  describe: ({ rowId, percent, version }) => ({
    path: officialPaths.row(rowId, 'writ'),
    method: 'PUT',
    body: { percent, version },
  }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedRow,
});

export interface RowStateInput {
  rowId: string;
  state: string;
  version: number;
}

export const setRowState = wireCommand<RowStateInput, OfficialRowOut>({
  describe: ({ rowId, state, version }) => ({
    path: officialPaths.row(rowId, 'state'),
    method: 'PUT',
    body: { state, version },
  }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedRow,
});

export interface StatesInput {
  periodId: string;
  rowIds: string[];
  state: string;
}

export const setStates = wireCommand<StatesInput, BulkStateOut>({
  describe: ({ periodId, rowIds, state }) => ({
    path: officialPaths.period(periodId, 'states'),
    method: 'POST',
    body: { row_ids: rowIds, state },
  }),
  successPhrase: null,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedBulkState,
});

export interface AddTrancheInput {
  rowId: string;
  tranche: TrancheIn;
}

/** Carries the form's operation key: a retry after a lost answer returns the tranche already entered. */
export const addTranche = wireCommand<AddTrancheInput, TrancheOut>({
  describe: ({ rowId, tranche }, idempotencyKey) => ({
    path: officialPaths.row(rowId, 'tranches'),
    method: 'POST',
    body: tranche,
    idempotencyKey,
  }),
  successPhrase: TOASTS.trancheAdded,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedTranche,
});

export interface PayTrancheInput {
  trancheId: string;
  paidAt: string | null;
}

export const payTranche = wireCommand<PayTrancheInput, TrancheOut>({
  describe: ({ trancheId, paidAt }) => ({
    path: officialPaths.tranche(trancheId, 'pay'),
    method: 'POST',
    body: { paid_at: paidAt },
  }),
  successPhrase: TOASTS.tranchePaid,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedTranche,
});

export interface PayTranchesInput {
  periodId: string;
  trancheIds: string[];
  paidAt: string;
}

export const payTranches = wireCommand<PayTranchesInput, BulkPayOut>({
  describe: ({ periodId, trancheIds, paidAt }) => ({
    path: officialPaths.period(periodId, 'tranches/pay'),
    method: 'POST',
    body: { tranche_ids: trancheIds, paid_at: paidAt },
  }),
  successPhrase: (_input, answer) => tranchesPaidPhrase(answer.paid),
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedBulkPay,
});

export interface ReverseTrancheInput {
  trancheId: string;
  basis: string;
}

/** Answers with the reversal record. */
export const reverseTranche = wireCommand<ReverseTrancheInput, TrancheOut>({
  describe: ({ trancheId, basis }) => ({
    path: officialPaths.tranche(trancheId, 'reverse'),
    method: 'POST',
    body: { basis },
  }),
  successPhrase: TOASTS.reversed,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedTranche,
});

export interface RefuseCarryInput {
  rowId: string;
  basis: string;
  version: number;
}

export const refuseCarry = wireCommand<RefuseCarryInput, OfficialRowOut>({
  describe: ({ rowId, basis, version }) => ({
    path: officialPaths.row(rowId, 'refuse-carry'),
    method: 'POST',
    body: { basis, version },
  }),
  successPhrase: TOASTS.carryRefused,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedRow,
});

export interface ClosePeriodInput {
  periodId: string;
  version: number;
}

export const closePeriod = wireCommand<ClosePeriodInput, CloseOut>({
  describe: ({ periodId, version }) => ({
    path: officialPaths.period(periodId, 'close'),
    method: 'POST',
    body: { version },
  }),
  successPhrase: TOASTS.closed,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedClose,
});

export interface ReopenPeriodInput {
  periodId: string;
  version: number;
  basis: string;
}

export const reopenPeriod = wireCommand<ReopenPeriodInput, ReopenOut>({
  describe: ({ periodId, version, basis }) => ({
    path: officialPaths.period(periodId, 'reopen'),
    method: 'POST',
    body: { version, basis },
  }),
  successPhrase: TOASTS.reopened,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedReopen,
});

export const createWritOrder = wireCommand<WritOrderIn, WritOrderOut>({
  describe: (order) => ({ path: officialPaths.writOrders, method: 'POST', body: order }),
  successPhrase: TOASTS.writOrderCreated,
  invalidates: OFFICIAL_INVALIDATES,
  check: checkedWritOrder,
});
