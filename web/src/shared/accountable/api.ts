// The accountable endpoints as plain functions over the API client: reads, each taking a cancellation signal, and
// the file upload. Commands are declared in `./commands` through the shared command factory. Every amount
// is checked on arrival: a fraction or an unsafe number where kopecks belong is a broken answer, and failing the
// read is better than showing a wrong balance.

import { request, requestUpload } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import { checkedMoney, toKopecks, type ListResponse } from '@/shared/api/wire';

import type {
  BalanceOut,
  BulkAcceptOut,
  CategoryOut,
  ClaimOut,
  ClaimsQuery,
  DashboardOut,
  DashboardQuery,
  FileKind,
  FileOut,
  IssueOut,
  KpiOut,
  PersonCardOut,
  PersonOut,
  PersonsQuery,
  PostingsQuery,
  ReceiptOut,
  ReturnOut,
  TransferOut,
  TransfersQuery,
} from './types';

export const ACCOUNTABLE_PATH = '/api/v1/accountable';
export const FILES_PATH = '/api/v1/files';

function segment(id: string): string {
  return encodeURIComponent(id);
}

export const accountablePaths = {
  dashboard: `${ACCOUNTABLE_PATH}/dashboard`,
  persons: `${ACCOUNTABLE_PATH}/persons`,
  person: (id: string) => `${ACCOUNTABLE_PATH}/persons/${segment(id)}`,
  categories: `${ACCOUNTABLE_PATH}/categories`,
  issues: `${ACCOUNTABLE_PATH}/issues`,
  reverseIssue: (id: string) => `${ACCOUNTABLE_PATH}/issues/${segment(id)}/reverse`,
  returns: `${ACCOUNTABLE_PATH}/returns`,
  reverseReturn: (id: string) => `${ACCOUNTABLE_PATH}/returns/${segment(id)}/reverse`,
  transfers: `${ACCOUNTABLE_PATH}/transfers`,
  claims: `${ACCOUNTABLE_PATH}/claims`,
  claim: (id: string) => `${ACCOUNTABLE_PATH}/claims/${segment(id)}`,
  claimDecision: (id: string, decision: 'accept' | 'reject' | 'return' | 'reverse') =>
    `${ACCOUNTABLE_PATH}/claims/${segment(id)}/${decision}`,
  bulkAccept: `${ACCOUNTABLE_PATH}/claims/bulk-accept`,
} as const;

// ---- Checks on arrival --------------------------------------------------------------------------------------

export function checkedBalance(balance: BalanceOut): BalanceOut {
  return checkedMoney(balance, [
    'issued',
    'written_off',
    'confirmed',
    'under_review',
    'rejected',
    'unconfirmed_balance',
    'not_reported',
    'in_transit_out',
    'in_transit_in',
  ]);
}

export function checkedPerson(person: PersonOut): PersonOut {
  return { ...checkedMoney(person, ['soft_limit']), balance: checkedBalance(person.balance) };
}

export function checkedCard(card: PersonCardOut): PersonCardOut {
  const out = checkedMoney(card, ['soft_limit', 'invariant_delta', 'carried_to_debt']);
  return { ...out, balance: checkedBalance(card.balance) };
}

function checkedKpi(kpi: KpiOut): KpiOut {
  return kpi.amount === null ? kpi : { ...kpi, amount: toKopecks(kpi.amount) };
}

export function checkedDashboard(dashboard: DashboardOut): DashboardOut {
  return {
    ...dashboard,
    unconfirmed_total: checkedKpi(dashboard.unconfirmed_total),
    people_with_balance: checkedKpi(dashboard.people_with_balance),
    debts_total: checkedKpi(dashboard.debts_total),
    debts_to_withhold: checkedKpi(dashboard.debts_to_withhold),
    understaffed_sites: checkedKpi(dashboard.understaffed_sites),
    understaffed_hours: checkedKpi(dashboard.understaffed_hours),
    payable_total: checkedKpi(dashboard.payable_total),
  };
}

export function checkedIssue(issue: IssueOut): IssueOut {
  return checkedMoney(issue, ['amount', 'balance_after']);
}

export function checkedReturn(back: ReturnOut): ReturnOut {
  return checkedMoney(back, ['amount', 'balance_after']);
}

export function checkedTransfer(transfer: TransferOut): TransferOut {
  return checkedMoney(transfer, ['amount', 'sender_balance_after', 'receiver_balance_after']);
}

function checkedReceipt(receipt: ReceiptOut): ReceiptOut {
  return checkedMoney(receipt, ['fiscal_sum']);
}

export function checkedClaim(claim: ClaimOut): ClaimOut {
  const out = checkedMoney(claim, ['amount', 'debt_repaid', 'balance_after']);
  return { ...out, receipts: claim.receipts.map(checkedReceipt) };
}

export function checkedBulkAccept(result: BulkAcceptOut): BulkAcceptOut {
  return checkedMoney(result, ['accepted_amount']);
}

function checkedList<T>(list: ListResponse<T>, check: (item: T) => T): ListResponse<T> {
  return { ...list, items: list.items.map(check) };
}

function readOptions(signal: AbortSignal | undefined) {
  return signal === undefined ? {} : { signal };
}

// ---- Reads --------------------------------------------------------------------------------------------------

export async function fetchDashboard(query: DashboardQuery, signal?: AbortSignal): Promise<DashboardOut> {
  const path = `${accountablePaths.dashboard}${queryString({
    legal_entity_id: query.legal_entity_id,
    year: query.year,
    month: query.month,
  })}`;
  return checkedDashboard(await request<DashboardOut>(path, readOptions(signal)));
}

export async function fetchPersons(
  query: PersonsQuery,
  signal?: AbortSignal,
): Promise<ListResponse<PersonOut>> {
  const path = `${accountablePaths.persons}${queryString({
    legal_entity_id: query.legal_entity_id,
    q: query.q,
    active_only: query.active_only,
    order: query.order,
  })}`;
  return checkedList(await request<ListResponse<PersonOut>>(path, readOptions(signal)), checkedPerson);
}

export async function fetchPerson(id: string, signal?: AbortSignal): Promise<PersonCardOut> {
  return checkedCard(await request<PersonCardOut>(accountablePaths.person(id), readOptions(signal)));
}

export function fetchCategories(signal?: AbortSignal): Promise<ListResponse<CategoryOut>> {
  return request<ListResponse<CategoryOut>>(accountablePaths.categories, readOptions(signal));
}

export async function fetchIssues(
  query: PostingsQuery,
  signal?: AbortSignal,
): Promise<ListResponse<IssueOut>> {
  const path = `${accountablePaths.issues}${queryString({
    person_id: query.person_id,
    with_reversed: query.with_reversed,
  })}`;
  return checkedList(await request<ListResponse<IssueOut>>(path, readOptions(signal)), checkedIssue);
}

export async function fetchReturns(
  query: PostingsQuery,
  signal?: AbortSignal,
): Promise<ListResponse<ReturnOut>> {
  const path = `${accountablePaths.returns}${queryString({
    person_id: query.person_id,
    with_reversed: query.with_reversed,
  })}`;
  return checkedList(await request<ListResponse<ReturnOut>>(path, readOptions(signal)), checkedReturn);
}

export async function fetchTransfers(
  query: TransfersQuery,
  signal?: AbortSignal,
): Promise<ListResponse<TransferOut>> {
  const path = `${accountablePaths.transfers}${queryString({ person_id: query.person_id, status: query.status })}`;
  return checkedList(await request<ListResponse<TransferOut>>(path, readOptions(signal)), checkedTransfer);
}

export function claimsQueryString(query: ClaimsQuery): string {
  return queryString({
    person_id: query.person_id,
    status: query.status,
    no_receipt: query.no_receipt,
    amount_from: query.amount_from,
    round_only: query.round_only,
    category_id: query.category_id,
    legal_entity_id: query.legal_entity_id,
    with_reversed: query.with_reversed,
    q: query.q,
  });
}

export async function fetchClaims(query: ClaimsQuery, signal?: AbortSignal): Promise<ListResponse<ClaimOut>> {
  return checkedList(
    await request<ListResponse<ClaimOut>>(
      `${accountablePaths.claims}${claimsQueryString(query)}`,
      readOptions(signal),
    ),
    checkedClaim,
  );
}

export async function fetchClaim(id: string, signal?: AbortSignal): Promise<ClaimOut> {
  return checkedClaim(await request<ClaimOut>(accountablePaths.claim(id), readOptions(signal)));
}

// ---- Files -------------------------------------------------------------------------------------------------

/**
 * Uploads one file before the record that refers to it, so the person sees it arrive before sending the claim and
 * a broken connection loses an upload, not a report. The form carries no hand-written content type: the transport
 * writes the multipart type with its boundary.
 */
export function uploadFile(file: Blob, kind: FileKind = 'receipt', signal?: AbortSignal): Promise<FileOut> {
  const form = new FormData();
  const name = file instanceof File ? file.name : 'file';
  form.append('file', file, name);
  form.append('kind', kind);
  return requestUpload<FileOut>(FILES_PATH, form, readOptions(signal));
}
