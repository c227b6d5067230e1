import { NO_BREAK_SPACE } from './typography';

/** The noun for one, for few and for many: ["объект", "объекта", "объектов"]. */
export type PluralForms = readonly [one: string, few: string, many: string];

/** Russian agreement of a noun with a number: 1 объект, 2 объекта, 5 объектов, 11 объектов, 21 объект. */
export function pluralRu(count: number, forms: PluralForms): string {
  const n = Math.trunc(Math.abs(count));
  const lastTwo = n % 100;
  if (lastTwo >= 11 && lastTwo <= 14) return forms[2];
  const last = n % 10;
  if (last === 1) return forms[0];
  if (last >= 2 && last <= 4) return forms[1];
  return forms[2];
}

/**
 * "281 человек". The count is printed as it is, without digit groups: these are counts of rows and people,
 * read as a whole word, not columns of figures.
 */
export function countLabel(count: number, forms: PluralForms): string {
  return `${count}${NO_BREAK_SPACE}${pluralRu(count, forms)}`;
}
