// The reports and their workbooks. The server builds every file (the client never assembles a spreadsheet); the
// client fetches it through the file request, so the token and the error envelope work as for every request —
// a plain navigation to the address would carry no token. Saving is the export button's part.

import { request, requestFile, type DownloadedFile } from '@/shared/api/client';
import { queryString, type QueryValue } from '@/shared/api/query-string';
import { toDecimalString, toKopecks, type DecimalString } from '@/shared/api/wire';

import type {
  CashFlowReportOut,
  DebtsReportOut,
  PayoutRegisterOut,
  PayrollSummaryOut,
  ReportMonth,
  ReportScope,
  SitePayroll,
  SiteStaffing,
  StaffingGroup,
  StaffingOut,
} from './types';

function readOptions(signal: AbortSignal | undefined): { signal?: AbortSignal } {
  return signal === undefined ? {} : { signal };
}

function scopeParameters(scope: ReportScope): Record<string, QueryValue> {
  return {
    legal_entity_id: scope.legal_entity_id,
    customer_id: scope.customer_id,
    site_id: scope.site_id,
  };
}

/** "08.2026" of the fallback file names. */
export function monthLabel({ year, month }: ReportMonth): string {
  return `${String(month).padStart(2, '0')}.${String(year)}`;
}

// Money and hours are checked on arrival: a fraction of a kopeck or hours sent as a float is a broken answer,
// and showing it would put a wrong figure in front of a finance director.
function kopecks<T>(row: T, keys: readonly (keyof T)[]): T {
  const out = { ...row };
  for (const key of keys) out[key] = toKopecks(row[key]) as T[keyof T];
  return out;
}

function hours(value: DecimalString | null | undefined): DecimalString | null {
  return value === null || value === undefined ? null : toDecimalString(value);
}

function checkedHours<
  T extends {
    norm_hours: DecimalString | null;
    fact_hours: DecimalString | null;
    deficit_hours: DecimalString | null;
  },
>(row: T): T {
  return {
    ...row,
    norm_hours: hours(row.norm_hours),
    fact_hours: hours(row.fact_hours),
    deficit_hours: hours(row.deficit_hours),
  };
}

export async function fetchStaffing(
  scope: ReportScope & Partial<ReportMonth> = {},
  signal?: AbortSignal,
): Promise<StaffingOut> {
  const answer = await request<StaffingOut>(
    `/api/v1/reports/staffing${queryString({ ...scopeParameters(scope), year: scope.year, month: scope.month })}`,
    readOptions(signal),
  );
  const groups = (list: StaffingGroup[] | undefined) => list?.map((group) => checkedHours(group));
  const byCustomer = groups(answer.by_customer);
  const byLegalEntity = groups(answer.by_legal_entity);
  return {
    ...answer,
    items: answer.items.map((site: SiteStaffing) => checkedHours(site)),
    ...(byCustomer === undefined ? {} : { by_customer: byCustomer }),
    ...(byLegalEntity === undefined ? {} : { by_legal_entity: byLegalEntity }),
    total_norm_hours: hours(answer.total_norm_hours),
    total_fact_hours: hours(answer.total_fact_hours),
    total_deficit_hours: hours(answer.total_deficit_hours),
  };
}

const SHEET_MONEY = [
  'accrued',
  'official_total',
  'advance_total',
  'advance_withheld',
  'deductions_total',
  'total_payout',
] as const satisfies readonly (keyof SitePayroll)[];

export async function fetchPayrollSummary(
  scope: ReportScope & ReportMonth,
  signal?: AbortSignal,
): Promise<PayrollSummaryOut> {
  const answer = await request<PayrollSummaryOut>(
    `/api/v1/reports/payroll-summary${queryString({ ...scopeParameters(scope), year: scope.year, month: scope.month })}`,
    readOptions(signal),
  );
  return kopecks(
    {
      ...answer,
      items: answer.items.map((sheet) => ({
        ...kopecks(sheet, SHEET_MONEY),
        hours_fact: toDecimalString(sheet.hours_fact),
      })),
    },
    [
      'total_accrued',
      'total_official',
      'total_advance',
      'total_advance_withheld',
      'total_deductions',
      'total_payout',
    ],
  );
}

export interface DebtsReportParameters extends ReportMonth {
  legal_entity_id?: string | null;
}

export async function fetchDebtsReport(
  parameters: DebtsReportParameters,
  signal?: AbortSignal,
): Promise<DebtsReportOut> {
  const answer = await request<DebtsReportOut>(
    `/api/v1/reports/debts${queryString({
      year: parameters.year,
      month: parameters.month,
      legal_entity_id: parameters.legal_entity_id,
    })}`,
    readOptions(signal),
  );
  return kopecks(
    {
      ...answer,
      items: answer.items.map((row) =>
        kopecks(row, ['initial_total', 'outstanding_total', 'repaid_in_period']),
      ),
      leaving_with_debt: answer.leaving_with_debt.map((row) => kopecks(row, ['outstanding'])),
    },
    ['total_outstanding', 'total_repaid'],
  );
}

export async function fetchPayoutRegister(
  scope: ReportScope & ReportMonth,
  signal?: AbortSignal,
): Promise<PayoutRegisterOut> {
  const answer = await request<PayoutRegisterOut>(
    `/api/v1/reports/payouts${queryString({ ...scopeParameters(scope), year: scope.year, month: scope.month })}`,
    readOptions(signal),
  );
  return kopecks({ ...answer, items: answer.items.map((row) => kopecks(row, ['total_payout'])) }, [
    'total_payout',
    'paid_total',
  ]);
}

export interface CashFlowParameters extends ReportMonth {
  legal_entity_id?: string | null;
  accountable_person_id?: string | null;
}

function cashFlowQuery(parameters: CashFlowParameters): string {
  return queryString({
    year: parameters.year,
    month: parameters.month,
    legal_entity_id: parameters.legal_entity_id,
    accountable_person_id: parameters.accountable_person_id,
  });
}

export async function fetchCashFlow(
  parameters: CashFlowParameters,
  signal?: AbortSignal,
): Promise<CashFlowReportOut> {
  const answer = await request<CashFlowReportOut>(
    `/api/v1/reports/cash-flow${cashFlowQuery(parameters)}`,
    readOptions(signal),
  );
  return kopecks({ ...answer, items: answer.items.map((row) => kopecks(row, ['amount'])) }, ['total_amount']);
}

// Workbooks. Each names its file in Content-Disposition; the fallback is used only when the answer names none.

export function exportStaffing(scope: ReportScope = {}): Promise<DownloadedFile> {
  return requestFile(
    `/api/v1/reports/staffing/export${queryString(scopeParameters(scope))}`,
    {},
    'Укомплектованность.xlsx',
  );
}

function scopedMonthQuery(scope: ReportScope & ReportMonth): string {
  return queryString({ ...scopeParameters(scope), year: scope.year, month: scope.month });
}

export function exportPayrollSummary(scope: ReportScope & ReportMonth): Promise<DownloadedFile> {
  return requestFile(
    `/api/v1/reports/payroll-summary/export${scopedMonthQuery(scope)}`,
    {},
    `Сводка ${monthLabel(scope)}.xlsx`,
  );
}

/** Two sheets: totals by debt type, and the people who left with an outstanding debt. */
export function exportDebts(parameters: DebtsReportParameters): Promise<DownloadedFile> {
  return requestFile(
    `/api/v1/reports/debts/export${queryString({
      year: parameters.year,
      month: parameters.month,
      legal_entity_id: parameters.legal_entity_id,
    })}`,
    {},
    `Реестр долгов ${monthLabel(parameters)}.xlsx`,
  );
}

/** A flat list handed to the bank's client software. */
export function exportPayoutRegister(scope: ReportScope & ReportMonth): Promise<DownloadedFile> {
  return requestFile(
    `/api/v1/reports/payouts/export${scopedMonthQuery(scope)}`,
    {},
    `Реестр выплат ${monthLabel(scope)}.xlsx`,
  );
}

export function exportCashFlow(parameters: CashFlowParameters): Promise<DownloadedFile> {
  return requestFile(`/api/v1/reports/cash-flow/export${cashFlowQuery(parameters)}`);
}

export interface ReconciliationParameters {
  legal_entity_id?: string | null;
  /** With a person: that person's own act; without: the general reconciliation list with room for signatures. */
  accountable_person_id?: string | null;
}

export function exportReconciliation(parameters: ReconciliationParameters = {}): Promise<DownloadedFile> {
  return requestFile(
    `/api/v1/reports/accountable/export${queryString({
      legal_entity_id: parameters.legal_entity_id,
      accountable_person_id: parameters.accountable_person_id,
    })}`,
  );
}

/** "sheet": the pay sheet itself; "signing": the list people sign for their money. */
export type PayrollExportForm = 'sheet' | 'signing';

export function exportPayroll(payrollId: string, form: PayrollExportForm): Promise<DownloadedFile> {
  return requestFile(`/api/v1/payroll/${encodeURIComponent(payrollId)}/export${queryString({ form })}`);
}

export function exportOfficialPeriod(periodId: string, title: string): Promise<DownloadedFile> {
  return requestFile(
    `/api/v1/official/periods/${encodeURIComponent(periodId)}/export`,
    {},
    `Официальный контур ${title}.xlsx`,
  );
}
