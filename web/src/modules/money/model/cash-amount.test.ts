import { describe, expect, it } from 'vitest';

import { checkCashAmount, type CashAmountCheck, type CashOperation } from './cash-amount';

describe('checkCashAmount', () => {
  const cases: [operation: CashOperation, typed: string, result: CashAmountCheck][] = [
    ['issue', '', { ok: false, error: 'Укажите сумму выдачи.' }],
    ['issue', '   ', { ok: false, error: 'Укажите сумму выдачи.' }],
    ['return', '', { ok: false, error: 'Укажите сумму возврата.' }],
    ['transfer', '', { ok: false, error: 'Укажите сумму передачи.' }],
    ['issue', '0', { ok: false, error: 'Сумма должна быть больше нуля.' }],
    ['return', '0,00', { ok: false, error: 'Сумма должна быть больше нуля.' }],
    ['transfer', '000.0', { ok: false, error: 'Сумма должна быть больше нуля.' }],
    ['issue', '5 тысяч', { ok: false, error: 'Сумма выдачи пишется цифрами: 85 000 или 85000,50.' }],
    ['transfer', '-300', { ok: false, error: 'Сумма передачи пишется цифрами: 85 000 или 85000,50.' }],
    ['return', '10,505', { ok: false, error: 'После запятой у рублей ровно две цифры — это копейки.' }],
    ['issue', '0,01', { ok: true, kopecks: 1 }],
    ['issue', '30 000', { ok: true, kopecks: 3_000_000 }],
    ['return', '1500,50', { ok: true, kopecks: 150_050 }],
  ];

  it.each(cases)('%s «%s»', (operation, typed, result) => {
    expect(checkCashAmount(operation, typed)).toEqual(result);
  });
});
