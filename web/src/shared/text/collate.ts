// One order for every list of Russian words a person scans: by the alphabet, "ё" beside "е" and capitals beside
// small letters, rather than by code point, which puts "Ё" before "А" and every capital before every small letter.
const RUSSIAN = new Intl.Collator('ru');

/** A comparator for `sort`: "Ёлкино" between "Елабуга" and "Жуковский". */
export function compareRussian(a: string, b: string): number {
  return RUSSIAN.compare(a, b);
}
