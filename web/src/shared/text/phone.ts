const NOT_DIGITS = /\D/g;

/**
 * A Russian number in any spelling ("79001234567", "8 900 123 45 67", "+7 (900) 123-45-67") is shown as
 * "+7 900 123-45-67". Anything else comes back exactly as given: forcing a foreign or incomplete number into the
 * Russian mask would show a telephone that does not exist. Spaces here are ordinary: a long number may wrap.
 */
export function formatPhone(text: string | null | undefined): string | null {
  if (text === null || text === undefined) return null;
  const digits = text.replace(NOT_DIGITS, '');
  if (digits.length !== 11 || !(digits.startsWith('7') || digits.startsWith('8'))) return text;
  return `+7 ${digits.slice(1, 4)} ${digits.slice(4, 7)}-${digits.slice(7, 9)}-${digits.slice(9, 11)}`;
}
