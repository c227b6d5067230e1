// The deduction percent of a writ order: how it is shown and how a typed one is checked. The check is textual
// on purpose: a general number parser takes "0x10" or "1e2" for numbers, and the server refuses them, so such a
// text must never leave the screen.

import { ABSENT, trimLeadingZeros, trimTrailingZeros } from '@/shared/text/typography';

export const PERCENT_NOT_A_NUMBER = 'Процент пишется числом: 25, 50, 70. Знак процента добавлять не нужно.';
export const PERCENT_OUT_OF_RANGE = 'Процент удержания бывает от 0 до 100.';

// One to three digits, optionally a point and one or two digits.
const PERCENT_TEXT = /^(\d{1,3})(?:\.(\d{1,2}))?$/;

/** "70.00" → "70 %", "12.50" → "12,5 %"; absent or blank → "—". */
export function formatPercent(value: string | null | undefined): string {
  if (value === null || value === undefined || value.trim() === '') return ABSENT;
  const text = value.trim().replace(',', '.');
  const [whole = '', fraction = ''] = text.split('.');
  const significant = trimTrailingZeros(fraction);
  const integer = trimLeadingZeros(whole);
  return significant === '' ? `${integer} %` : `${integer},${significant} %`;
}

export type PercentInput = { ok: true; percent: string | null } | { ok: false; refusal: string };

/**
 * A typed percent as it is sent: the comma read as a point ("12,5" → "12.5"); empty is allowed and removes
 * the deduction (null).
 */
export function readPercent(typed: string): PercentInput {
  const text = typed.trim().replace(',', '.');
  if (text === '') return { ok: true, percent: null };
  const parts = PERCENT_TEXT.exec(text);
  if (parts === null) return { ok: false, refusal: PERCENT_NOT_A_NUMBER };
  const whole = Number(parts[1]);
  const fraction = parts[2] ?? '';
  if (whole > 100 || (whole === 100 && /[1-9]/.test(fraction))) {
    return { ok: false, refusal: PERCENT_OUT_OF_RANGE };
  }
  return { ok: true, percent: text };
}
