// The three characters every figure in the interface is built with. They live in one place so that a screen
// never types its own space or dash: a plain space lets "1 234 ₽" break across lines in a narrow column, and a
// hyphen-minus next to digits is easy to miss in the dense grid.

/** U+00A0: between digit groups, between an amount and "₽", between a count and its noun. */
export const NO_BREAK_SPACE = '\u00A0';

/** U+2212: the sign of every negative figure shown to a person. */
export const MINUS_SIGN = '\u2212';

/** U+2014: a value that is absent, so that it never looks like a zero. */
export const ABSENT = '\u2014';

/**
 * Puts a no-break space between groups of three digits, counted from the right: "1234567" → "1 234 567".
 * The input is a run of digits without sign or fraction; fraction digits are never grouped.
 */
export function groupDigits(digits: string): string {
  const length = digits.length;
  if (length <= 3) return digits;
  let head = length % 3;
  if (head === 0) head = 3;
  let grouped = digits.slice(0, head);
  for (let at = head; at < length; at += 3) {
    grouped += NO_BREAK_SPACE + digits.slice(at, at + 3);
  }
  return grouped;
}

/** "007" → "7", "000" → "0": integer digits as a number would print them. */
export function trimLeadingZeros(digits: string): string {
  let start = 0;
  while (start < digits.length - 1 && digits.charCodeAt(start) === 48) start += 1;
  return start === 0 ? digits : digits.slice(start);
}

/** "500" → "5", "000" → "": fraction digits without the zeros that change nothing. */
export function trimTrailingZeros(digits: string): string {
  let end = digits.length;
  while (end > 0 && digits.charCodeAt(end - 1) === 48) end -= 1;
  return end === digits.length ? digits : digits.slice(0, end);
}
