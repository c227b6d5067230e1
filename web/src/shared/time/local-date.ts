function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/**
 * Today's calendar date of the local clock, "2026-08-15". Never taken from a UTC instant: in the first hours
 * after local midnight east of Greenwich, and late in the evening west of it, the UTC date is another day.
 */
export function localIsoDate(now: Date = new Date()): string {
  return `${String(now.getFullYear()).padStart(4, '0')}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}`;
}
