// Code sets of accountable cash with their Russian titles, and the plural forms its screens count with.
// Codes travel on the wire; titles are shown. A code the client does not know is shown as it came, so that a
// newer server never leaves an empty cell.

import type { PluralForms } from '@/shared/text/plural';

import type { AccountableLevel, CashMethod, ClaimStatus, TransferStatus } from './types';

export const CASH_METHODS: readonly CashMethod[] = ['cash', 'transfer'];
export const METHOD_TITLES: Readonly<Record<CashMethod, string>> = {
  cash: 'наличными',
  transfer: 'переводом',
};

export const ACCOUNTABLE_LEVELS: readonly AccountableLevel[] = ['primary', 'field'];
export const LEVEL_TITLES: Readonly<Record<string, string>> = {
  primary: 'от кассы',
  field: 'в поле',
};

export const CLAIM_STATUSES: readonly ClaimStatus[] = [
  'draft',
  'submitted',
  'accepted',
  'rejected',
  'returned',
  'reversed',
];
export const CLAIM_STATUS_TITLES: Readonly<Record<ClaimStatus, string>> = {
  draft: 'Черновик',
  submitted: 'Подана',
  accepted: 'Принята',
  rejected: 'Отклонена',
  returned: 'Возвращена',
  reversed: 'Сторнирована',
};
export type Tone = 'gray' | 'blue' | 'green' | 'red' | 'orange';
export const CLAIM_STATUS_TONE: Readonly<Record<ClaimStatus, Tone>> = {
  draft: 'gray',
  submitted: 'blue',
  accepted: 'green',
  rejected: 'red',
  returned: 'orange',
  reversed: 'gray',
};

export const TRANSFER_STATUSES: readonly TransferStatus[] = ['pending', 'accepted', 'declined', 'reversed'];
export const TRANSFER_STATUS_TITLES: Readonly<Record<TransferStatus, string>> = {
  pending: 'В пути',
  accepted: 'Подтверждена',
  declined: 'Отклонена',
  reversed: 'Сторнирована',
};

function titleOf(titles: Readonly<Record<string, string>>, code: string): string {
  return Object.prototype.hasOwnProperty.call(titles, code) ? (titles[code] ?? code) : code;
}

export function methodTitle(code: string): string {
  return titleOf(METHOD_TITLES, code);
}
export function levelTitle(code: string): string {
  return titleOf(LEVEL_TITLES, code);
}
export function claimStatusTitle(code: string): string {
  return titleOf(CLAIM_STATUS_TITLES, code);
}
export function claimStatusTone(code: string): Tone {
  return (CLAIM_STATUSES as readonly string[]).includes(code)
    ? CLAIM_STATUS_TONE[code as ClaimStatus]
    : 'gray';
}
export function transferStatusTitle(code: string): string {
  return titleOf(TRANSFER_STATUS_TITLES, code);
}

export const PERSON_FORMS: PluralForms = ['подотчётное лицо', 'подотчётных лица', 'подотчётных лиц'];
export const CLAIM_FORMS: PluralForms = ['заявка', 'заявки', 'заявок'];
export const DAY_FORMS: PluralForms = ['день', 'дня', 'дней'];
export const ISSUE_FORMS: PluralForms = ['выдача', 'выдачи', 'выдач'];
export const TRANSFER_FORMS: PluralForms = ['передача', 'передачи', 'передач'];
export const RETURN_FORMS: PluralForms = ['возврат', 'возврата', 'возвратов'];
/** The summary's footnote "у {n} человека" agrees with "у", not with the count alone. */
export const AFTER_U_PEOPLE_FORMS: PluralForms = ['человека', 'человек', 'человек'];
