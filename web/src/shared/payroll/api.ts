// Paths of the pay sheets and the payout marks, the checks every answer passes on arrival, and the reads.
// Amounts must be whole kopecks and hours, rates and norms decimal strings: a float where kopecks belong, or a
// number where an hour text belongs, fails the read with a plain message instead of putting a wrong figure into
// a column that is summed and paid out.

import { request, type DownloadedFile } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import {
  checkedMoney,
  toDecimalString,
  toKopecks,
  type DecimalString,
  type ListResponse,
} from '@/shared/api/wire';
import type { PayrollColumnOut } from '@/shared/org/templates';
import { exportPayroll as exportPayrollFile, type PayrollExportForm } from '@/shared/reports/api';

import type {
  AmountsByColumn,
  BulkFactOut,
  EmployeeEntityOut,
  EmployeePayrollsOut,
  ExplainStepOut,
  FactOut,
  FactsQuery,
  GenerateOut,
  PayrollEmployeeOut,
  PayrollGridOut,
  PayrollOut,
  PayrollRowOut,
  PayrollTotalsOut,
  RecalcOut,
  RegistryFilter,
  RegistrySelection,
} from './types';

export const PAYROLL_API = '/api/v1/payroll';
export const FACTS_API = '/api/v1/payouts/facts';

const id = encodeURIComponent;

export const payrollPaths = {
  registry: PAYROLL_API,
  generate: `${PAYROLL_API}/generate`,
  sheet: (payrollId: string) => `${PAYROLL_API}/${id(payrollId)}`,
  /** "submit", "second-approve", "approve", "mark-paid", "return-to-work", "recalculate", "rows". */
  sheetAction: (payrollId: string, tail: string) => `${PAYROLL_API}/${id(payrollId)}/${tail}`,
  cells: (payrollId: string, employeeId: string) =>
    `${PAYROLL_API}/${id(payrollId)}/employees/${id(employeeId)}/cells`,
  row: (rowId: string) => `${PAYROLL_API}/rows/${id(rowId)}`,
  rowRate: (rowId: string) => `${PAYROLL_API}/rows/${id(rowId)}/rate`,
  employee: (employeeId: string) => `${PAYROLL_API}/employees/${id(employeeId)}`,
  facts: FACTS_API,
  factsBulk: `${FACTS_API}/bulk`,
  factReverse: (factId: string) => `${FACTS_API}/${id(factId)}/reverse`,
};

// ---- checks on arrival ----------------------------------------------------------------------------------------

function decimalOrNull(value: unknown): DecimalString | null {
  return value === null || value === undefined ? null : toDecimalString(value);
}

/** Optional decimal keys stay absent when absent; present ones are checked. */
function withDecimals<T extends object>(record: T, keys: readonly (keyof T)[]): T {
  const out: T = { ...record };
  for (const key of keys) {
    if (record[key] !== undefined) out[key] = decimalOrNull(record[key]) as T[keyof T];
  }
  return out;
}

/** A map sent as null stays as it came (read as "no amounts"); the values of a present one are checked. */
function checkedAmounts(amounts: AmountsByColumn | null | undefined): AmountsByColumn | undefined {
  if (amounts === undefined || amounts === null) return undefined;
  return Object.fromEntries(Object.entries(amounts).map(([code, value]) => [code, toKopecks(value)]));
}

export function checkedTotals(totals: PayrollTotalsOut): PayrollTotalsOut {
  return checkedMoney(totals, ['accrued', 'total_payout']);
}

export function checkedSheet(sheet: PayrollOut): PayrollOut {
  return {
    ...withDecimals(sheet, ['norm_hours', 'fact_hours']),
    totals: checkedTotals(sheet.totals),
  };
}

export function checkedRow(row: PayrollRowOut): PayrollRowOut {
  const out = withDecimals(
    checkedMoney(row, ['period_amount', 'accrued', 'accrued_before_penalty', 'target_amount']),
    ['hours', 'rate', 'norm_hours'],
  );
  const amounts = checkedAmounts(row.amounts);
  return amounts === undefined ? out : { ...out, amounts };
}

function checkedStep(step: ExplainStepOut): ExplainStepOut {
  return checkedMoney(step, ['amount', 'running_total']);
}

export function checkedEmployee(person: PayrollEmployeeOut): PayrollEmployeeOut {
  const out: PayrollEmployeeOut = checkedMoney(person, [
    'accruals_total',
    'official_paid',
    'official_rest',
    'unofficial_base',
    'advance_total',
    'after_advance',
    'total_payout',
    'paid_amount',
  ]);
  const amounts = checkedAmounts(person.amounts);
  if (amounts !== undefined) out.amounts = amounts;
  if (person.rows !== undefined) out.rows = person.rows.map(checkedRow);
  if (person.explain !== undefined) out.explain = person.explain.map(checkedStep);
  return out;
}

function checkedColumn(column: PayrollColumnOut): PayrollColumnOut {
  return checkedMoney(column, ['schedule_default']);
}

export function checkedGrid(grid: PayrollGridOut): PayrollGridOut {
  const out: PayrollGridOut = {
    ...grid,
    payroll: checkedSheet(grid.payroll),
    totals: checkedTotals(grid.totals),
  };
  if (grid.columns !== undefined) out.columns = grid.columns.map(checkedColumn);
  if (grid.employees !== undefined) out.employees = grid.employees.map(checkedEmployee);
  return out;
}

export function checkedRecalc(report: RecalcOut): RecalcOut {
  return checkedMoney(report, ['accrued', 'total_payout']);
}

export function checkedGenerate(report: GenerateOut): GenerateOut {
  if (report.sites === undefined) return report;
  return { ...report, sites: report.sites.map((site) => withDecimals(site, ['norm_hours'])) };
}

function checkedEntity(entity: EmployeeEntityOut): EmployeeEntityOut {
  return {
    ...checkedMoney(entity, ['accrued', 'total_payout']),
    payrolls: entity.payrolls.map((brief) => checkedMoney(brief, ['accrued', 'total_payout'])),
  };
}

export function checkedEmployeeCard(card: EmployeePayrollsOut): EmployeePayrollsOut {
  return card.entities === undefined ? card : { ...card, entities: card.entities.map(checkedEntity) };
}

export function checkedFact(fact: FactOut): FactOut {
  return checkedMoney(fact, ['amount']);
}

export function checkedBulkFact(answer: BulkFactOut): BulkFactOut {
  return {
    ...checkedMoney(answer, ['total_amount']),
    rows: answer.rows.map((row) => checkedMoney(row, ['amount'])),
  };
}

// ---- reads ----------------------------------------------------------------------------------------------------

const withSignal = (signal?: AbortSignal) => (signal === undefined ? {} : { signal });

const orNull = (text: string) => (text === '' ? null : text);

/** What a selection of the screen asks the server. */
export function registryFilterOf(selection: RegistrySelection): RegistryFilter {
  return {
    year: selection.year,
    month: selection.month,
    status: orNull(selection.status),
    legal_entity_id: orNull(selection.legal_entity_id),
    customer_id: orNull(selection.customer_id),
    administrative_only: selection.kind === 'admin' ? true : null,
  };
}

/** Absent and empty keys are left out: an empty text would filter by "nothing" on the server. */
export function registryQueryString(filter: RegistryFilter): string {
  const text = (value: string | null | undefined) =>
    value === undefined || value === null ? null : orNull(value);
  return queryString({
    year: filter.year,
    month: filter.month,
    status: text(filter.status),
    legal_entity_id: text(filter.legal_entity_id),
    site_id: text(filter.site_id),
    customer_id: text(filter.customer_id),
    administrative_only: filter.administrative_only,
  });
}

/** The month's sheets, administrative ones in the same answer. */
export async function fetchRegistry(
  filter: RegistryFilter,
  signal?: AbortSignal,
): Promise<ListResponse<PayrollOut>> {
  const list = await request<ListResponse<PayrollOut>>(
    `${payrollPaths.registry}${registryQueryString(filter)}`,
    withSignal(signal),
  );
  return { ...list, items: list.items.map(checkedSheet) };
}

export async function fetchGrid(payrollId: string, signal?: AbortSignal): Promise<PayrollGridOut> {
  return checkedGrid(await request<PayrollGridOut>(payrollPaths.sheet(payrollId), withSignal(signal)));
}

/** A person's sheets of one month, or of every month when none is given. */
export async function fetchEmployeeCard(
  employeeId: string,
  month: { year: number; month: number } | null,
  signal?: AbortSignal,
): Promise<EmployeePayrollsOut> {
  const query = month === null ? '' : queryString({ year: month.year, month: month.month });
  return checkedEmployeeCard(
    await request<EmployeePayrollsOut>(`${payrollPaths.employee(employeeId)}${query}`, withSignal(signal)),
  );
}

/**
 * Payout marks of a person or of one pay-sheet row. Lists travel as the list response; a bare list of marks is
 * taken too (stamped with no slice time, so no freshness label is shown for it) rather than showing no marks.
 */
export async function fetchFacts(query: FactsQuery, signal?: AbortSignal): Promise<ListResponse<FactOut>> {
  const answer = await request<ListResponse<FactOut> | FactOut[]>(
    `${payrollPaths.facts}${queryString({
      employee_id: query.employee_id,
      payroll_employee_id: query.payroll_employee_id,
    })}`,
    withSignal(signal),
  );
  const list = Array.isArray(answer) ? { items: answer, total: answer.length, generated_at: '' } : answer;
  return { ...list, items: list.items.map(checkedFact) };
}

/** The sheet's workbook: `sheet` as on screen, `signing` the printed form for signatures. */
export function exportPayroll(payrollId: string, form: PayrollExportForm): Promise<DownloadedFile> {
  return exportPayrollFile(payrollId, form);
}
