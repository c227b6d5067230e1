import { useState } from 'react';

import { toKopecks, type Kopecks } from '@/shared/api/wire';

import { AMOUNT_SUBJECTS } from '../model/card';
import { checkCashAmount, type CashAmountCheck, type CashOperation } from '../model/cash-amount';

/**
 * The amount as it goes in the request. A refused amount is never sent (the panel stops before the command
 * does), but the request is built before the panel's own check runs, so it needs a figure of the right kind.
 */
export function sentKopecks(check: CashAmountCheck): Kopecks {
  return toKopecks(check.ok ? check.kopecks : 0);
}

/**
 * The "Сумма" field of a cash panel: what was typed, the sentence under it, and the check in money words. A new
 * keystroke takes the sentence away, since it spoke of what was there before.
 */
export function useCashAmount(operation: CashOperation) {
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  return {
    /** Spread into the panel's MoneyField, beside its own id and hint. */
    field: {
      label: 'Сумма',
      required: true,
      subject: AMOUNT_SUBJECTS[operation],
      placeholder: '30 000',
      value: text,
      error,
      onChange: (typed: string) => {
        setText(typed);
        setError(null);
      },
    },
    check: (): CashAmountCheck => checkCashAmount(operation, text),
    refuse: setError,
    /** After a success: the next operation is another one, with its own sum. */
    clear: () => {
      setText('');
    },
  };
}
