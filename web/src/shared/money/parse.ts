// The one way a sum typed by a person becomes kopecks. It works on the typed characters only: "85000,50" is
// 8 500 050 kopecks exactly, where going through a float could land a kopeck off.

export type MoneyParseFailure = 'empty' | 'not_a_number' | 'too_many_fraction_digits' | 'too_large';

export type MoneyParseResult = { ok: true; kopecks: number } | { ok: false; reason: MoneyParseFailure };

// Every kind of space people paste from spreadsheets and bank statements (ordinary, no-break, narrow no-break,
// thin, …) and the apostrophe some use between thousands.
const GROUP_SEPARATORS = /[\s']/g;
const AMOUNT = /^(\d+)(?:\.(\d*))?$/;
const MAX_KOPECKS = BigInt(Number.MAX_SAFE_INTEGER);

/**
 * "85 000" → 8 500 000, "85000,50" → 8 500 050, "12." → 1 200. A comma and a point are the same decimal
 * separator, but only one of them may appear: "1,234.56" is refused rather than guessed at. A sign is refused
 * too: amounts are typed as positive figures, and the form decides the direction.
 */
export function parseRublesToKopecks(text: string): MoneyParseResult {
  const compact = text.replace(GROUP_SEPARATORS, '').replace(',', '.');
  if (compact === '') return { ok: false, reason: 'empty' };
  const parts = AMOUNT.exec(compact);
  if (parts === null) return { ok: false, reason: 'not_a_number' };
  const [, roubles = '', fraction = ''] = parts;
  if (fraction.length > 2) return { ok: false, reason: 'too_many_fraction_digits' };
  const kopecks = BigInt(roubles + fraction.padEnd(2, '0'));
  if (kopecks > MAX_KOPECKS) return { ok: false, reason: 'too_large' };
  return { ok: true, kopecks: Number(kopecks) };
}

/**
 * The sentence under the field for a refused sum. The subject is the caller's phrase in the form the sentence
 * needs ("сумму оклада" after "Укажите"), so each form names its own field.
 */
export function moneyErrorText(reason: MoneyParseFailure, subject: string): string {
  switch (reason) {
    case 'empty':
      return `Укажите ${subject} — без неё тариф не посчитать.`;
    case 'not_a_number':
      return `${subject.charAt(0).toUpperCase()}${subject.slice(1)} пишется цифрами: 85 000 или 85000,50.`;
    case 'too_many_fraction_digits':
      return 'После запятой у рублей ровно две цифры — это копейки.';
    case 'too_large':
      return 'Сумма слишком велика — проверьте, не лишний ли ноль.';
  }
}
