// Wire records of accountable cash, exactly as the server sends and takes them. Money is whole kopecks
// (`Kopecks`), checked on arrival; the accountable contract has no fractional values. Dates of cash operations
// are calendar dates ("2026-08-15"), moments are ISO date-time strings. A key with `?` may be absent; `null`
// means the server knows there is nothing.

import type { Kopecks } from '@/shared/api/wire';

export type CashMethod = 'cash' | 'transfer';
/** "primary": receives from the cash desk; "field": receives from a first-level person. Unknown codes pass. */
export type AccountableLevel = 'primary' | 'field' | (string & {});
export type ClaimStatus = 'draft' | 'submitted' | 'accepted' | 'rejected' | 'returned' | 'reversed';
export type TransferStatus = 'pending' | 'accepted' | 'declined' | 'reversed';
export type PostingStatus = 'posted' | 'reversed';
export type FileKind = 'receipt' | 'document' | 'payment_proof';

/** A person's balance: three baskets as separate numbers, all computed by the server. */
export interface BalanceOut {
  /** Turnover: posted issues plus incoming transfers; a return does not reduce it. */
  issued: Kopecks;
  written_off: Kopecks;
  /** Confirmed by receipts. */
  confirmed: Kopecks;
  /** Reported, not accepted yet. */
  under_review: Kopecks;
  /** For reference only. */
  rejected: Kopecks;
  /** The big number of the desk; below zero when the company owes the person. */
  unconfirmed_balance: Kopecks;
  not_reported: Kopecks;
  /** Handed over, the receiver has not confirmed: written off from nobody. */
  in_transit_out: Kopecks;
  in_transit_in: Kopecks;
  company_owes: boolean;
  /** The same in words, for a site senior rather than an accountant. */
  explanation: string;
}

export interface PersonOut {
  id: string;
  employee_id: string;
  employee_name: string;
  level: AccountableLevel;
  is_active: boolean;
  /** A highlight threshold, never a ban; null: none. */
  soft_limit: Kopecks | null;
  over_soft_limit: boolean;
  balance: BalanceOut;
  /** Age in days of the oldest unreported money; null: nothing is outstanding. */
  oldest_unreported_days: number | null;
}

export interface PersonCardOut extends PersonOut {
  /** Every issued rouble is in exactly one state. */
  invariant_ok: boolean;
  invariant_text: string;
  invariant_delta: Kopecks;
  /** Only in the answer to switching accountability off: what became a personal debt (null: nothing). */
  carried_to_debt?: Kopecks | null;
}

/** Every key optional: an absent key leaves the value as it is; `soft_limit: null` removes the threshold. */
export interface PersonSettingsIn {
  soft_limit?: Kopecks | null;
  is_active?: boolean;
  basis?: string;
}

interface KpiBase {
  amount: Kopecks | null;
  count: number | null;
}
/** One indicator; it carries money when `amount` is not null, a count otherwise. */
export type KpiOut =
  | (KpiBase & { state: 'value'; reason: null; expected_from: null })
  | (KpiBase & { state: 'zero'; reason: string; expected_from: null })
  | { state: 'unknown'; amount: null; count: null; reason: string; expected_from: string };

export interface DashboardOut {
  unconfirmed_total: KpiOut;
  people_with_balance: KpiOut;
  debts_total: KpiOut;
  debts_to_withhold: KpiOut;
  understaffed_sites: KpiOut;
  understaffed_hours: KpiOut;
  payable_total: KpiOut;
  period_from: string;
  period_to: string;
  /** The month in words, such as "Август 2026". */
  period_title: string;
  generated_at: string;
}

export interface CategoryOut {
  id: string;
  code: string;
  title: string;
  kind: 'expense' | 'transfer';
  /** A claim cannot be accepted without a recipient. */
  needs_recipient: boolean;
  creates_debt: boolean;
  creates_debt_type: string | null;
  link_to_advance: boolean;
  sort_order: number;
  is_active: boolean;
}

export interface IssueOut {
  id: string;
  accountable_person_id: string;
  employee_name: string;
  legal_entity_id: string;
  number: string | null;
  /** Negative on a reversing entry. */
  amount: Kopecks;
  method: CashMethod;
  purpose: string | null;
  status: PostingStatus;
  issued_at: string;
  /** Set on the reversing entry, pointing at the entry it cancels. */
  reversal_of_id: string | null;
  reversal_basis: string | null;
  created_at: string;
  balance_after: Kopecks | null;
  /** Threshold exceeded; the issue is posted all the same. */
  warning: string | null;
  idempotent_replay: boolean;
}

export interface ReturnOut {
  id: string;
  accountable_person_id: string;
  employee_name: string;
  amount: Kopecks;
  method: CashMethod;
  returned_at: string;
  created_at: string;
  balance_after: Kopecks | null;
  warning: string | null;
  idempotent_replay: boolean;
  status: PostingStatus;
  reversal_of_id: string | null;
  reversal_basis: string | null;
}

export interface TransferOut {
  id: string;
  from_person_id: string;
  from_employee_name: string;
  to_person_id: string;
  to_employee_name: string;
  amount: Kopecks;
  status: TransferStatus;
  basis: string | null;
  transferred_at: string;
  confirmed_at: string | null;
  confirmed_by: string | null;
  declined_at: string | null;
  decline_reason: string | null;
  created_at: string;
  /** With the receiver's figure: their sum equals the sum before. */
  sender_balance_after: Kopecks | null;
  receiver_balance_after: Kopecks | null;
  idempotent_replay: boolean;
}

export interface ReceiptOut {
  id: string;
  expense_claim_id: string;
  file_id: string;
  url: string;
  thumb_url: string;
  fiscal_fingerprint: string | null;
  fiscal_sum: Kopecks | null;
  fiscal_at: string | null;
  uploaded_at: string;
}

export interface ClaimOut {
  id: string;
  accountable_person_id: string;
  person_name: string;
  expense_category_id: string;
  category_code: string;
  category_title: string;
  legal_entity_id: string;
  site_id: string | null;
  recipient_employee_id: string | null;
  recipient_name: string | null;
  title: string;
  amount: Kopecks;
  spent_at: string | null;
  status: ClaimStatus;
  no_receipt: boolean;
  receipts: ReceiptOut[];
  submitted_at: string | null;
  accepted_at: string | null;
  decided_at: string | null;
  decided_by: string | null;
  reject_reason: string | null;
  supersedes_claim_id: string | null;
  reversal_of_id: string | null;
  reversal_basis: string | null;
  created_at: string;
  /** A debt created by the claim. */
  debt_id: string | null;
  debt_annulled: boolean;
  /** Already withheld on an annulled debt. */
  debt_repaid: Kopecks | null;
  advance_linked: boolean;
  balance_after: Kopecks | null;
  idempotent_replay: boolean;
}

export interface FileOut {
  id: string;
  kind: string;
  mime_type: string | null;
  size_bytes: number | null;
  original_name: string | null;
  uploaded_at: string;
  url: string;
  thumb_url: string;
  /** The same file was uploaded before; the earlier record is returned, not an error. */
  deduplicated: boolean;
}

export interface BulkAcceptOut {
  accepted: number;
  accepted_amount: Kopecks;
  skipped: number;
  /** Claim id → why it was skipped. */
  skipped_reasons: Record<string, string>;
  debts_created: number;
}

export interface IssueIn {
  accountable_person_id: string;
  legal_entity_id: string;
  amount: Kopecks;
  method: CashMethod;
  purpose?: string | null;
}

export interface ReturnIn {
  accountable_person_id: string;
  amount: Kopecks;
  method: CashMethod;
}

/** The cash transfer body (not the assignment transfer of the people section). */
export interface TransferIn {
  /** Absent: the caller's own balance. */
  from_person_id?: string;
  to_person_id: string;
  amount: Kopecks;
  basis?: string | null;
  /** Entered for both sides and confirmed at once; only the finance department may, never for its own money. */
  confirm_immediately?: boolean;
}

export interface ClaimIn {
  /** Absent: the caller's own accountable person. */
  accountable_person_id?: string;
  expense_category_id: string;
  legal_entity_id: string;
  title: string;
  amount: Kopecks;
  spent_at?: string | null;
  site_id?: string | null;
  recipient_employee_id?: string | null;
  no_receipt?: boolean;
  receipt_file_ids?: string[];
}

export interface PersonsQuery {
  legal_entity_id?: string;
  q?: string;
  active_only?: boolean;
  /** Absent: the server orders by age (oldest outstanding first). */
  order?: 'age' | 'amount';
}

export interface DashboardQuery {
  legal_entity_id?: string;
  /** The period goes as a pair; a year without a month is ignored by the server. */
  year?: number;
  month?: number;
}

export interface ClaimsQuery {
  person_id?: string;
  status?: ClaimStatus[];
  no_receipt?: boolean;
  /** Kopecks. */
  amount_from?: number;
  /** Amounts that are multiples of a thousand roubles. */
  round_only?: boolean;
  category_id?: string;
  legal_entity_id?: string;
  with_reversed?: boolean;
  q?: string;
}

export interface PostingsQuery {
  person_id: string;
  with_reversed: boolean;
}

export interface TransfersQuery {
  person_id: string;
  status?: TransferStatus[];
}

/** Parameters of the cash-flow report (its records are the reports' own). */
export interface CashFlowQuery {
  year: number;
  month: number;
  legal_entity_id?: string;
  accountable_person_id?: string;
}
