// Commands of the pay sheets and the payout marks, declared once through the shared factory and run with
// `useCommand`. Every one marks the whole "payroll" tree stale: the server recomputes the registry, the period
// totals and the people's overviews, and the client never patches a figure of money on its own. Payout marks
// also refresh "people" (the card's marks and its "кому перевести" state); a reversal the payout registers too.
//
// The commands that change the numbers of an open sheet (a cell, a recalculation, a row, a tariff, a row added)
// run under the mutation key `PAYROLL_EDITS`, so the life-cycle bar sees an edit still travelling and sends no
// approval of figures that are about to change. The life-cycle steps themselves run without it.
//
// A cell save is silent: the figure appears in the grid, and a toast per typed cell would be noise.

import { wireCommand } from '@/shared/commands/wire-command';
import { countLabel, type PluralForms } from '@/shared/text/plural';

import {
  checkedBulkFact,
  checkedEmployee,
  checkedFact,
  checkedGenerate,
  checkedRecalc,
  checkedRow,
  checkedSheet,
  payrollPaths,
} from './api';
import { PAYOUT_INVALIDATES, PAYROLL_EDITS, PAYROLL_INVALIDATES, REVERSAL_INVALIDATES } from './keys';
import type {
  BulkFactIn,
  BulkFactOut,
  CellsIn,
  FactIn,
  FactOut,
  GenerateIn,
  GenerateOut,
  LifecycleIn,
  PayrollEmployeeOut,
  PayrollGridOut,
  PayrollIn,
  PayrollOut,
  PayrollRowIn,
  PayrollRowOut,
  PayrollRowPatchIn,
  RecalcOut,
  RowRateIn,
} from './types';

export const TOASTS = {
  created: 'Ведомость создана',
  createdMany: (n: number) => `Ведомостей создано: ${n}`,
  recalculated: 'Ведомость пересчитана',
  rowExcluded: 'Строка выведена из расчёта',
  rowIncluded: 'Строка возвращена в расчёт',
  rowChanged: 'Строка изменена',
  rateChanged: 'Тариф изменён',
  rateChangedDetail: 'Основание видно в разборе строки',
  rowAdded: 'Строка добавлена',
  submitted: 'Ведомость отправлена на решение',
  secondApproved: 'Ведомость согласована',
  approved: 'Ведомость утверждена: деньги проведены',
  markedPaid: 'Выплата отмечена',
  returned: 'Ведомость вернулась в работу',
  factMarkedDetail: 'человек ушёл из списка «кому перевести»',
  factsMarkedDetail: 'на сумму, которую видно в полосе над сеткой',
  factReversed: 'Выплата отменена',
  factReversedDetail: 'человек снова в списке «кому перевести»',
} as const;

export const MARKS_FORMS: PluralForms = ['выплата отмечена', 'выплаты отмечены', 'выплат отмечено'];

/** After a generation: one sheet reads as creating one. */
export function generatedPhrase(created: number): string {
  return created === 1 ? TOASTS.created : TOASTS.createdMany(created);
}

/** After a recalculation: the server's own summary, else the plain phrase. */
export function recalculatedPhrase(report: Pick<RecalcOut, 'summary'>): string {
  return report.summary.trim() === '' ? TOASTS.recalculated : report.summary;
}

/** After a row change: what the change did to the row. */
export function rowChangedPhrase(patch: Pick<PayrollRowPatchIn, 'is_excluded'>): string {
  if (patch.is_excluded === true) return TOASTS.rowExcluded;
  if (patch.is_excluded === false) return TOASTS.rowIncluded;
  return TOASTS.rowChanged;
}

/** After marking a whole sheet: "3 выплаты отмечены". */
export function bulkMarkedPhrase(answer: Pick<BulkFactOut, 'created'>): string {
  return countLabel(answer.created, MARKS_FORMS);
}

// ---- sheets ---------------------------------------------------------------------------------------------------

/** One sheet (in practice the administrative one); carries the form's operation key. */
export const createPayroll = wireCommand<PayrollIn, PayrollOut>({
  describe: (body, idempotencyKey) => ({
    path: payrollPaths.registry,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: TOASTS.created,
  invalidates: PAYROLL_INVALIDATES,
  check: checkedSheet,
});

/**
 * The month's sheets for every active site. The operation key is required: a double press or a retry after a
 * broken connection returns the earlier report instead of a second batch of some sixty sheets.
 */
export const generatePayrolls = wireCommand<GenerateIn, GenerateOut>({
  describe: (body, idempotencyKey) => ({
    path: payrollPaths.generate,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: (_input, answer) => generatedPhrase(answer.created),
  invalidates: PAYROLL_INVALIDATES,
  check: checkedGenerate,
});

// ---- edits of an open sheet (under the "payroll" mutation key) ---------------------------------------------------

export interface CellsInput {
  payrollId: string;
  /** The person (`employee_id`), not the calculation record. */
  employeeId: string;
  body: CellsIn;
}

/** Answers with the person already recalculated as a whole. */
export const setCells = wireCommand<CellsInput, PayrollEmployeeOut>({
  describe: ({ payrollId, employeeId, body }) => ({
    path: payrollPaths.cells(payrollId, employeeId),
    method: 'PUT',
    body,
  }),
  successPhrase: null,
  invalidates: PAYROLL_INVALIDATES,
  mutationKey: PAYROLL_EDITS,
  check: checkedEmployee,
});

/**
 * The grid with the recalculated person in place of the one with the same calculation id, for the screen to
 * put into the grid's entry on success, before the refetch brings the sheet's own totals.
 */
export function withPerson(grid: PayrollGridOut, person: PayrollEmployeeOut): PayrollGridOut {
  if (grid.employees === undefined) return grid;
  return {
    ...grid,
    employees: grid.employees.map((one) => (one.id === person.id ? person : one)),
  };
}

/** One journal entry for the whole sheet. */
export const recalculate = wireCommand<{ payrollId: string }, RecalcOut>({
  describe: ({ payrollId }) => ({
    path: payrollPaths.sheetAction(payrollId, 'recalculate'),
    method: 'POST',
  }),
  successPhrase: (_input, answer) => recalculatedPhrase(answer),
  invalidates: PAYROLL_INVALIDATES,
  mutationKey: PAYROLL_EDITS,
  check: checkedRecalc,
});

export interface RowPatchInput {
  rowId: string;
  body: PayrollRowPatchIn;
}

export const updateRow = wireCommand<RowPatchInput, PayrollRowOut>({
  describe: ({ rowId, body }) => ({ path: payrollPaths.row(rowId), method: 'PUT', body }),
  successPhrase: ({ body }) => rowChangedPhrase(body),
  invalidates: PAYROLL_INVALIDATES,
  mutationKey: PAYROLL_EDITS,
  check: checkedRow,
});

export interface RowRateInput {
  rowId: string;
  body: RowRateIn;
}

/** A one-off change for this month; the assignment's tariff does not change. */
export const setRowRate = wireCommand<RowRateInput, PayrollRowOut>({
  describe: ({ rowId, body }) => ({ path: payrollPaths.rowRate(rowId), method: 'PUT', body }),
  successPhrase: TOASTS.rateChanged,
  successDetail: TOASTS.rateChangedDetail,
  invalidates: PAYROLL_INVALIDATES,
  mutationKey: PAYROLL_EDITS,
  check: checkedRow,
});

export interface AddRowInput {
  payrollId: string;
  body: PayrollRowIn;
}

/** Carries the panel's operation key: a retry after a lost answer does not add the row twice. */
export const addRow = wireCommand<AddRowInput, PayrollRowOut>({
  describe: ({ payrollId, body }, idempotencyKey) => ({
    path: payrollPaths.sheetAction(payrollId, 'rows'),
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: TOASTS.rowAdded,
  invalidates: PAYROLL_INVALIDATES,
  mutationKey: PAYROLL_EDITS,
  check: checkedRow,
});

// ---- life cycle -------------------------------------------------------------------------------------------------

export interface LifecycleInput {
  payrollId: string;
  body: LifecycleIn;
}

function lifecycle(tail: string, phrase: string) {
  return wireCommand<LifecycleInput, PayrollOut>({
    describe: ({ payrollId, body }) => ({
      path: payrollPaths.sheetAction(payrollId, tail),
      method: 'POST',
      body,
    }),
    successPhrase: phrase,
    invalidates: PAYROLL_INVALIDATES,
    check: checkedSheet,
  });
}

/** Recalculates and sends for approval. */
export const submitPayroll = lifecycle('submit', TOASTS.submitted);
/** Second level: bonuses and tariff changes. */
export const secondApprovePayroll = lifecycle('second-approve', TOASTS.secondApproved);
/** Number, snapshot of terms, money posted; refused when `expected_total_payout` is no longer the total. */
export const approvePayroll = lifecycle('approve', TOASTS.approved);
export const markPayrollPaid = lifecycle('mark-paid', TOASTS.markedPaid);

export interface ReturnToWorkInput {
  payrollId: string;
  basis: string;
}

/** Reversal entries for the money records; debt repayments and the advance carry-over are cancelled. */
export const returnPayrollToWork = wireCommand<ReturnToWorkInput, PayrollOut>({
  describe: ({ payrollId, basis }) => ({
    path: payrollPaths.sheetAction(payrollId, 'return-to-work'),
    method: 'POST',
    body: { basis: basis.trim() },
  }),
  successPhrase: TOASTS.returned,
  invalidates: PAYROLL_INVALIDATES,
  check: checkedSheet,
});

// ---- payout marks -------------------------------------------------------------------------------------------------

/**
 * Always under the form's operation key: a second mark for the same person can be a real second payout (the
 * rest of a partial one), so only the key tells a repeat from it.
 */
export const markPaid = wireCommand<FactIn, FactOut>({
  describe: (body, idempotencyKey) => ({ path: payrollPaths.facts, method: 'POST', body, idempotencyKey }),
  successPhrase: TOASTS.markedPaid,
  successDetail: TOASTS.factMarkedDetail,
  invalidates: PAYOUT_INVALIDATES,
  check: checkedFact,
});

/** The whole sheet; no amount is asked: the computed sums are paid. */
export const markPaidBulk = wireCommand<BulkFactIn, BulkFactOut>({
  describe: (body, idempotencyKey) => ({
    path: payrollPaths.factsBulk,
    method: 'POST',
    body,
    idempotencyKey,
  }),
  successPhrase: (_input, answer) => bulkMarkedPhrase(answer),
  successDetail: TOASTS.factsMarkedDetail,
  invalidates: PAYOUT_INVALIDATES,
  check: checkedBulkFact,
});

export interface ReverseFactInput {
  factId: string;
  basis: string;
}

/** Answers with the reversing mark (a negative amount); marks are reversed, never edited. */
export const reverseFact = wireCommand<ReverseFactInput, FactOut>({
  describe: ({ factId, basis }) => ({
    path: payrollPaths.factReverse(factId),
    method: 'POST',
    body: { basis: basis.trim() },
  }),
  successPhrase: TOASTS.factReversed,
  successDetail: TOASTS.factReversedDetail,
  invalidates: REVERSAL_INVALIDATES,
  check: checkedFact,
});
