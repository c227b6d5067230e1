// What a typed or pasted change of a row sends. The bulk load overwrites a whole row, so every body carries
// the row's CURRENT person, amount, percent, state, note and version with exactly one field changed: a body
// that left the percent out would silently remove a bailiff's deduction, and the version lets the server leave
// out a row somebody changed meanwhile instead of overwriting that change.

import { moneyErrorText, parseRublesToKopecks } from '@/shared/money/parse';

import { readPercent } from './percent';
import type { OfficialRowOut, RowIn } from './types';

export const GROSS_EMPTY =
  'Полная официальная сумма пустой не бывает: если человеку в этом периоде ничего не положено, строку не заводят.';
export const GROSS_SUBJECT = 'полную официальную сумму';
export const NOTE_TOO_LONG = 'Заметка длиннее двух тысяч знаков не сохранится.';
export const NOTE_LIMIT = 2000;

/** The columns a person types into. */
export type EditableField = 'gross' | 'percent' | 'note';

export type GrossInput = { ok: true; kopecks: number } | { ok: false; refusal: string };

export function readGross(typed: string): GrossInput {
  if (typed.trim() === '') return { ok: false, refusal: GROSS_EMPTY };
  const parsed = parseRublesToKopecks(typed);
  return parsed.ok
    ? { ok: true, kopecks: parsed.kopecks }
    : { ok: false, refusal: moneyErrorText(parsed.reason, GROSS_SUBJECT) };
}

/** The one rule for typing and pasting: the refusal of a value, or null when it may go. */
export function fieldRefusal(field: EditableField, typed: string): string | null {
  switch (field) {
    case 'gross': {
      const gross = readGross(typed);
      return gross.ok ? null : gross.refusal;
    }
    case 'percent': {
      const percent = readPercent(typed);
      return percent.ok ? null : percent.refusal;
    }
    case 'note':
      return typed.length > NOTE_LIMIT ? NOTE_TOO_LONG : null;
  }
}

/** The row as it stands on screen, as a body. */
export function currentBody(row: OfficialRowOut): RowIn {
  return {
    id: row.id,
    employee_id: row.employee_id,
    gross_official: row.gross_official,
    writ_percent: row.writ_percent,
    state: row.state,
    note: row.note,
    version: row.version,
  };
}

export type RowChange =
  | { field: 'gross'; kopecks: number }
  | { field: 'percent'; percent: string | null }
  | { field: 'note'; note: string | null };

function applied(body: RowIn, change: RowChange): RowIn {
  switch (change.field) {
    case 'gross':
      return { ...body, gross_official: change.kopecks };
    case 'percent':
      return { ...body, writ_percent: change.percent };
    case 'note':
      return { ...body, note: change.note };
  }
}

/** The row's current values with exactly one change. */
export function rowBody(row: OfficialRowOut, change: RowChange): RowIn {
  return applied(currentBody(row), change);
}

/**
 * A typed or pasted text as a change of its field; null when it does not read (the check has already said
 * why). An empty note or percent removes it.
 */
export function changeOf(field: EditableField, typed: string): RowChange | null {
  switch (field) {
    case 'gross': {
      const gross = readGross(typed);
      return gross.ok ? { field, kopecks: gross.kopecks } : null;
    }
    case 'percent': {
      const percent = readPercent(typed);
      return percent.ok ? { field, percent: percent.percent } : null;
    }
    case 'note':
      return { field, note: typed === '' ? null : typed };
  }
}

export interface PastedChange {
  row: OfficialRowOut;
  field: EditableField;
  value: string;
}

/**
 * One body per row, however many of its cells a paste touched, in the order the rows were first met; each
 * built from the row's current values with the pasted ones laid over them. A value that does not read is left
 * out, the rest of the row still goes.
 */
export function pasteBodies(changes: readonly PastedChange[]): RowIn[] {
  const bodies = new Map<string, RowIn>();
  for (const { row, field, value } of changes) {
    const change = changeOf(field, value);
    const body = bodies.get(row.id) ?? currentBody(row);
    bodies.set(row.id, change === null ? body : applied(body, change));
  }
  return [...bodies.values()];
}

/** Kopecks as the editor shows them: roubles without grouping, "25934" or "25934,50". */
export function editableRubles(kopecks: number): string {
  const sign = kopecks < 0 ? '-' : '';
  const digits = String(Math.abs(kopecks)).padStart(3, '0');
  const roubles = digits.slice(0, -2);
  const rest = digits.slice(-2);
  return rest === '00' ? `${sign}${roubles}` : `${sign}${roubles},${rest}`;
}
