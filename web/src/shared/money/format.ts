import {
  ABSENT,
  MINUS_SIGN,
  NO_BREAK_SPACE,
  groupDigits,
  trimLeadingZeros,
  trimTrailingZeros,
} from '@/shared/text/typography';

// Amounts come from the server already computed; this file only turns them into text. Nothing here goes through
// floating point: kopecks are cut into roubles on their decimal digits, and rates are rounded on the characters
// of their decimal string, because a float loses a kopeck at the sixth fraction digit of a rate.

const RUBLE = `${NO_BREAK_SPACE}₽`;

// Sign, integer digits, and an optional point with any number of digits ("152." is a rate the server may send).
const DECIMAL_TEXT = /^(-?)(\d+)(?:\.(\d*))?$/;

/**
 * Kopecks as roubles with a comma and two kopeck digits: 123456789 → "1 234 567,89", −1074900 → "−10 749,00".
 * Absent is "—", zero is "0,00". A fractional or unsafe number is a breakage between the server and the screen,
 * not money, so it fails loudly instead of being rounded.
 */
export function formatKopecks(kopecks: number | null | undefined): string {
  if (kopecks === null || kopecks === undefined) return ABSENT;
  if (!Number.isSafeInteger(kopecks)) {
    throw new Error(`копейки передаются целым числом, получено ${String(kopecks)}`);
  }
  // A safe integer prints as plain digits, so roubles and kopecks are a cut of that text.
  const digits = String(Math.abs(kopecks)).padStart(3, '0');
  const cut = digits.length - 2;
  const body = `${groupDigits(digits.slice(0, cut))},${digits.slice(cut)}`;
  return kopecks < 0 ? MINUS_SIGN + body : body;
}

/** {@link formatKopecks} followed by "₽", for a figure that must read as money on its own; "—" stays bare. */
export function formatRubles(kopecks: number | null | undefined): string {
  const amount = formatKopecks(kopecks);
  return amount === ABSENT ? ABSENT : amount + RUBLE;
}

/**
 * A rate as whole roubles, half up away from zero, decided by the first fraction digit alone:
 * "152.329749" → "152", "152.5" → "153", "-0.4" → "0" (no minus on a zero).
 */
export function formatRateWholeRubles(rate: string | null | undefined): string {
  if (rate === null || rate === undefined || rate === '') return ABSENT;
  const parts = DECIMAL_TEXT.exec(rate);
  if (parts === null) {
    throw new Error(`ставка передаётся десятичной строкой, получено «${rate}»`);
  }
  const [, sign, integer = '', fraction = ''] = parts;
  let whole = trimLeadingZeros(integer);
  if (fraction !== '' && fraction.charCodeAt(0) >= 53 /* "5" */) {
    // BigInt keeps the carry exact however long the integer part is.
    whole = (BigInt(whole) + 1n).toString();
  }
  const body = groupDigits(whole);
  return sign === '-' && whole !== '0' ? MINUS_SIGN + body : body;
}

/** {@link formatRateWholeRubles} followed by "₽"; "—" stays bare. */
export function formatRateRubles(rate: string | null | undefined): string {
  const amount = formatRateWholeRubles(rate);
  return amount === ABSENT ? ABSENT : amount + RUBLE;
}

/**
 * An exact fraction for a person who checks it against their own calculation: every significant digit is kept,
 * only the zeros that change nothing are dropped. "152.329749" → "152,329749", "214.500000" → "214,5",
 * "558.000000" → "558".
 */
export function formatDecimalExact(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return ABSENT;
  const parts = DECIMAL_TEXT.exec(value);
  if (parts === null) {
    throw new Error(`дробная величина передаётся строкой, получено «${value}»`);
  }
  const [, sign, integer = '', fraction = ''] = parts;
  const significant = trimTrailingZeros(fraction);
  const grouped = groupDigits(trimLeadingZeros(integer));
  const body = significant === '' ? grouped : `${grouped},${significant}`;
  return sign === '-' ? MINUS_SIGN + body : body;
}
