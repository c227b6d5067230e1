import { toDecimalString, type DecimalString } from '@/shared/api/wire';
import { parseRublesToKopecks, type MoneyParseResult } from '@/shared/money/parse';
import { pluralRu } from '@/shared/text/plural';
import { trimLeadingZeros } from '@/shared/text/typography';

// Numbers typed by a person become kopecks or decimal strings on their characters alone, never through a float:
// "0,1" + "0,2" in floating point is not "0,3", and a rate loses a kopeck at its sixth fraction digit.

// A hyphen, the typographic minus (which our own figures show, so a copied figure carries it) and an en dash.
const LEADING_SIGN = /^\s*[-\u2212\u2013]/;

function withoutSign(text: string): { negative: boolean; rest: string } {
  const sign = LEADING_SIGN.exec(text);
  return sign === null
    ? { negative: false, rest: text }
    : { negative: true, rest: text.slice(sign[0].length) };
}

/**
 * A typed sum in kopecks. Sums are typed as positive figures, and the form decides the direction; only a field
 * that holds a signed amount by its nature (a correction) takes a minus, which is then read here and the rest
 * goes through the one money parser.
 */
export function parseMoneyInput(text: string, allowNegative = false): MoneyParseResult {
  if (!allowNegative) return parseRublesToKopecks(text);
  const { negative, rest } = withoutSign(text);
  const parsed = parseRublesToKopecks(rest);
  if (!negative) return parsed;
  // A lone minus is a figure begun, not an empty field.
  if (!parsed.ok) return parsed.reason === 'empty' ? { ok: false, reason: 'not_a_number' } : parsed;
  return { ok: true, kopecks: parsed.kopecks === 0 ? 0 : -parsed.kopecks };
}

export type DecimalInputFailure = 'empty' | 'not_a_number' | 'too_many_fraction_digits';

export type DecimalInputResult =
  { ok: true; value: DecimalString } | { ok: false; reason: DecimalInputFailure };

// The same spaces and apostrophes between thousands that the money parser forgives.
const GROUP_SEPARATORS = /[\s']/g;
const NUMBER = /^(\d+)(?:\.(\d*))?$/;

/**
 * A typed rate, hour count or percentage as the decimal string the server takes: "1 234,5" → "1234.5",
 * "12," → "12", "007" → "7". `fractionDigits` is how many digits after the comma the value may carry (6 for
 * rates, 2 for hours, 0 for whole counts).
 */
export function parseDecimalInput(
  text: string,
  fractionDigits: number,
  allowNegative = false,
): DecimalInputResult {
  const { negative, rest } = allowNegative ? withoutSign(text) : { negative: false, rest: text };
  const compact = rest.replace(GROUP_SEPARATORS, '').replace(',', '.');
  if (compact === '') return { ok: false, reason: negative ? 'not_a_number' : 'empty' };
  const parts = NUMBER.exec(compact);
  if (parts === null) return { ok: false, reason: 'not_a_number' };
  const [, integer = '', fraction = ''] = parts;
  if (fraction.length > fractionDigits) return { ok: false, reason: 'too_many_fraction_digits' };
  const body = trimLeadingZeros(integer) + (fraction === '' ? '' : `.${fraction}`);
  const zero = /^[0.]*$/.test(body);
  return { ok: true, value: toDecimalString(negative && !zero ? `-${body}` : body) };
}

function capitalised(phrase: string): string {
  return phrase.charAt(0).toUpperCase() + phrase.slice(1);
}

/**
 * The sentence under a field for a refused number. The subject is the caller's phrase in the accusative, as
 * it reads after "Укажите" ("ставку за час", "число часов").
 */
export function decimalErrorText(
  reason: DecimalInputFailure,
  subject: string,
  fractionDigits: number,
): string {
  switch (reason) {
    case 'empty':
      return `Укажите ${subject}.`;
    case 'not_a_number':
      return `${capitalised(subject)} пишется цифрами: ${fractionDigits === 0 ? '12' : '12 или 12,5'}.`;
    case 'too_many_fraction_digits':
      return fractionDigits === 0
        ? 'Здесь только целое число, без запятой.'
        : `После запятой не больше ${String(fractionDigits)} ${pluralRu(fractionDigits, ['цифры', 'цифр', 'цифр'])}.`;
  }
}
