// The amount of a cash operation (issue, return, transfer), judged in the panel before anything is sent.

import { moneyErrorText, parseRublesToKopecks } from '@/shared/money/parse';

import { AMOUNT_SUBJECTS } from './card';

export type CashOperation = keyof typeof AMOUNT_SUBJECTS;

// The sum as it reads after "Укажите". The shared money wording names it in the nominative ("Сумма выдачи
// пишется цифрами"), and its sentence for an empty field is the tariff forms' one, so the empty field is
// worded here.
const AMOUNT_ASKED: Readonly<Record<CashOperation, string>> = {
  issue: 'сумму выдачи',
  return: 'сумму возврата',
  transfer: 'сумму передачи',
};

export const ZERO_AMOUNT_TEXT = 'Сумма должна быть больше нуля.';

export type CashAmountCheck = { ok: true; kopecks: number } | { ok: false; error: string };

/**
 * The typed amount as kopecks, or the sentence to show under the field. A zero is refused here, in money words:
 * sent, it would come back as the server's range check, which speaks of limits rather than of the cash.
 */
export function checkCashAmount(operation: CashOperation, typed: string): CashAmountCheck {
  const parsed = parseRublesToKopecks(typed);
  if (!parsed.ok) {
    return {
      ok: false,
      error:
        parsed.reason === 'empty'
          ? `Укажите ${AMOUNT_ASKED[operation]}.`
          : moneyErrorText(parsed.reason, AMOUNT_SUBJECTS[operation]),
    };
  }
  if (parsed.kopecks === 0) return { ok: false, error: ZERO_AMOUNT_TEXT };
  return { ok: true, kopecks: parsed.kopecks };
}
