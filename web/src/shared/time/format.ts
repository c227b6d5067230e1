import { ABSENT } from '@/shared/text/typography';

// Instants (when something happened) are shown in the machine's local time. Calendar dates (a hiring date, a
// dismissal date) are not instants and are never converted: "2026-08-14" read as midnight UTC becomes the 13th
// west of Greenwich, and these dates are legal facts.

function twoDigits(value: number): string {
  return value < 10 ? `0${value}` : String(value);
}

/** "15.08.2026", in local time. */
export function formatDateDMY(moment: Date): string {
  return `${twoDigits(moment.getDate())}.${twoDigits(moment.getMonth() + 1)}.${String(moment.getFullYear()).padStart(4, '0')}`;
}

/** "14:32", 24-hour, in local time. */
export function formatTimeHM(moment: Date): string {
  return `${twoDigits(moment.getHours())}:${twoDigits(moment.getMinutes())}`;
}

const CALENDAR_DATE_PREFIX = /^(\d{4})-(\d{2})-(\d{2})/;

/**
 * A server calendar date "2026-08-15" as "15.08.2026", rewritten as text. Whatever follows the date is ignored,
 * so a full instant gives its date part as the server wrote it. Any other text is shown as it came.
 */
export function formatDateOnly(date: string | null | undefined): string {
  if (date === null || date === undefined || date === '') return ABSENT;
  const parts = CALENDAR_DATE_PREFIX.exec(date);
  if (parts === null) return date;
  const [, year = '', month = '', day = ''] = parts;
  return `${day}.${month}.${year}`;
}

// The server writes instants as ISO 8601 date-times. The shape is checked first because the engine's own date
// parser accepts almost anything ("1" is the year 2001) and would put a wrong time on a label.
const INSTANT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?$/i;

/** A server instant as a date-time; absent or unreadable text gives null, so no label shows garbage. */
export function parseMoment(text: string | null | undefined): Date | null {
  if (text === null || text === undefined || !INSTANT.test(text)) return null;
  const time = Date.parse(text);
  return Number.isNaN(time) ? null : new Date(time);
}

function sameLocalDay(a: Date, b: Date): boolean {
  return a.getDate() === b.getDate() && a.getMonth() === b.getMonth() && a.getFullYear() === b.getFullYear();
}

/**
 * How fresh the shown data are: "данные на 14:32" for a slice taken today, "данные на 14.08.2026, 21:07" for an
 * older one. The slice time is the server's `generated_at`, never the client's clock.
 */
export function formatDataAsOf(slice: Date, now: Date): string {
  const time = formatTimeHM(slice);
  return sameLocalDay(slice, now) ? `данные на ${time}` : `данные на ${formatDateDMY(slice)}, ${time}`;
}
