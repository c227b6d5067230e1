import {
  ABSENT,
  MINUS_SIGN,
  groupDigits,
  trimLeadingZeros,
  trimTrailingZeros,
} from '@/shared/text/typography';

// Hour counts travel as decimal strings ("63.5") and are added here for the per-day sums across a site's posts
// and the timesheet totals. The arithmetic is on integers of units at a common scale, never on floats: in
// floating point 12.1 + 24.2 is 36.300000000000004, and a total that is off by a hair no longer equals the
// norm it is compared with.

const HOURS_TEXT = /^(-?)(\d+)(?:\.(\d+))?$/;

interface ExactHours {
  /** The value times 10^scale. */
  units: bigint;
  /** Number of fraction digits. */
  scale: number;
}

function readHours(text: string): ExactHours {
  const parts = HOURS_TEXT.exec(text.trim());
  if (parts === null) {
    throw new Error(`часы передаются десятичной строкой, получено «${text}»`);
  }
  const [, sign, integer = '', fraction = ''] = parts;
  const magnitude = BigInt(integer + fraction);
  return { units: sign === '-' ? -magnitude : magnitude, scale: fraction.length };
}

function atScale(hours: ExactHours, scale: number): bigint {
  return scale === hours.scale ? hours.units : hours.units * 10n ** BigInt(scale - hours.scale);
}

/** Back to a decimal string (not display text): "-2.5", "0.75", "36.3". */
function writeHours(units: bigint, scale: number): string {
  const negative = units < 0n;
  const digits = (negative ? -units : units).toString().padStart(scale + 1, '0');
  const cut = digits.length - scale;
  const body = scale === 0 ? digits : `${digits.slice(0, cut)}.${digits.slice(cut)}`;
  return negative ? `-${body}` : body;
}

// Values are added as whole units at six decimal places while they fit: such a count is an integer that a
// JavaScript number holds exactly as long as it stays a safe integer, which covers every real timesheet many
// times over, and adding numbers is far cheaper than making a BigInt of every value in a site's month. A value
// with more places, or a total past the safe range, carries the sum over to BigInt.
const FAST_SCALE = 6;
const FAST_INTEGER_DIGITS = 9;

/** An exact running sum of decimal hour strings, at the largest scale among them. */
export class HoursTotal {
  private fast = 0;
  private exact: bigint | null = null;
  private exactScale = FAST_SCALE;
  private scale = 0;

  add(text: string): void {
    const parts = HOURS_TEXT.exec(text.trim());
    if (parts === null) {
      throw new Error(`часы передаются десятичной строкой, получено «${text}»`);
    }
    const [, sign, integer = '', fraction = ''] = parts;
    if (fraction.length > this.scale) this.scale = fraction.length;
    if (this.exact === null && fraction.length <= FAST_SCALE && integer.length <= FAST_INTEGER_DIGITS) {
      const units = Number(integer) * 10 ** FAST_SCALE + Number(fraction.padEnd(FAST_SCALE, '0'));
      const next = sign === '-' ? this.fast - units : this.fast + units;
      if (Number.isSafeInteger(next)) {
        this.fast = next;
        return;
      }
    }
    this.exact ??= BigInt(this.fast);
    const value = readHours(text);
    const scale = Math.max(this.exactScale, value.scale);
    this.exact = atScale({ units: this.exact, scale: this.exactScale }, scale) + atScale(value, scale);
    this.exactScale = scale;
  }

  /** The sum as a decimal string: "12.1" + "24.2" → "36.3"; nothing added → "0". */
  total(): string {
    const units = this.exact ?? BigInt(this.fast);
    const scale = this.exact === null ? FAST_SCALE : this.exactScale;
    // Every value had at most `this.scale` places, so the extra places are zeros and the division is exact.
    return writeHours(units / 10n ** BigInt(scale - this.scale), this.scale);
  }
}

/** Exact sum at the largest scale among the items: "12.1" + "24.2" → "36.3", no items → "0". */
export function sumHours(items: readonly string[]): string {
  const total = new HoursTotal();
  for (const item of items) total.add(item);
  return total.total();
}

/** left − right, sign kept: "558" − "560.5" → "-2.5". */
export function diffHours(left: string, right: string): string {
  const a = readHours(left);
  const b = readHours(right);
  const scale = Math.max(a.scale, b.scale);
  return writeHours(atScale(a, scale) - atScale(b, scale), scale);
}

/** "558" and "558.0" are the same count of hours. */
export function sameHours(left: string, right: string): boolean {
  const a = readHours(left);
  const b = readHours(right);
  const scale = Math.max(a.scale, b.scale);
  return atScale(a, scale) === atScale(b, scale);
}

/** "558.00" → "558", "63.5" → "63,5", "1800" → "1 800", "-2.50" → "−2,5"; absent → "—", zero → "0". */
export function formatHours(hours: string | null | undefined): string {
  if (hours === null || hours === undefined || hours === '') return ABSENT;
  const parts = HOURS_TEXT.exec(hours.trim());
  if (parts === null) {
    throw new Error(`часы передаются десятичной строкой, получено «${hours}»`);
  }
  const [, sign, integer = '', fraction = ''] = parts;
  const whole = trimLeadingZeros(integer);
  const significant = trimTrailingZeros(fraction);
  const grouped = groupDigits(whole);
  const body = significant === '' ? grouped : `${grouped},${significant}`;
  // "-0.00" is a zero, and a zero has no sign.
  const negative = sign === '-' && (whole !== '0' || significant !== '');
  return negative ? MINUS_SIGN + body : body;
}

/** The noun after a count of hours: "1 час", "2 часа", "12 часов", "21 час", and "63,5 часа" for a fraction. */
export function hoursWord(hours: string): 'час' | 'часа' | 'часов' {
  const parts = HOURS_TEXT.exec(hours.trim());
  if (parts === null) {
    throw new Error(`часы передаются десятичной строкой, получено «${hours}»`);
  }
  const [, , integer = '', fraction = ''] = parts;
  if (trimTrailingZeros(fraction) !== '') return 'часа';
  // The last two digits decide, so the integer part is never turned into a number as a whole.
  const lastTwo = Number(integer.slice(-2));
  if (lastTwo >= 11 && lastTwo <= 14) return 'часов';
  const last = lastTwo % 10;
  if (last === 1) return 'час';
  if (last >= 2 && last <= 4) return 'часа';
  return 'часов';
}
