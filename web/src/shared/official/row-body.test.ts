import { describe, expect, it } from 'vitest';

import { officialRowOf } from './fixtures';
import { PERCENT_NOT_A_NUMBER, PERCENT_OUT_OF_RANGE } from './percent';
import {
  editableRubles,
  fieldRefusal,
  GROSS_EMPTY,
  NOTE_TOO_LONG,
  pasteBodies,
  rowBody,
  type EditableField,
} from './row-body';

const ROW = officialRowOf({
  id: 'r-1',
  employee_id: 'e-1',
  gross_official: 5_525_226,
  writ_percent: '25.00',
  state: 'check_details',
  note: 'аванс по заявлению',
  version: 7,
});
const OTHER = officialRowOf({
  id: 'r-2',
  employee_id: 'e-2',
  gross_official: 3_000_000,
  writ_percent: null,
  state: 'can_pay',
  note: null,
  version: 2,
});

const CURRENT = {
  id: 'r-1',
  employee_id: 'e-1',
  gross_official: 5_525_226,
  writ_percent: '25.00',
  state: 'check_details',
  note: 'аванс по заявлению',
  version: 7,
};

describe('fieldRefusal', () => {
  it.each<[EditableField, string, string | null]>([
    ['gross', '25934', null],
    ['gross', '25 934,50', null],
    ['gross', '', GROSS_EMPTY],
    ['gross', '   ', GROSS_EMPTY],
    ['gross', 'двадцать', 'Полную официальную сумму пишется цифрами: 85 000 или 85000,50.'],
    ['gross', '12,345', 'После запятой у рублей ровно две цифры — это копейки.'],
    ['gross', '-100', 'Полную официальную сумму пишется цифрами: 85 000 или 85000,50.'],
    ['percent', '', null],
    ['percent', '12,5', null],
    ['percent', '101', PERCENT_OUT_OF_RANGE],
    ['percent', '0x10', PERCENT_NOT_A_NUMBER],
    ['percent', '1e2', PERCENT_NOT_A_NUMBER],
    ['percent', '.5', PERCENT_NOT_A_NUMBER],
    ['note', 'я'.repeat(2000), null],
    ['note', 'я'.repeat(2001), NOTE_TOO_LONG],
    ['note', '', null],
  ])('%s %j → %j', (field, typed, refusal) => {
    expect(fieldRefusal(field, typed)).toBe(refusal);
  });
});

describe('rowBody', () => {
  it.each([
    [
      'a new amount keeps percent, state, note and version',
      { field: 'gross', kopecks: 6_000_000 } as const,
      {
        gross_official: 6_000_000,
      },
    ],
    ['a percent keeps the amount', { field: 'percent', percent: '12.5' } as const, { writ_percent: '12.5' }],
    [
      'an empty percent removes the deduction only',
      { field: 'percent', percent: null } as const,
      {
        writ_percent: null,
      },
    ],
    ['a note keeps the rest', { field: 'note', note: 'новая' } as const, { note: 'новая' }],
  ])('%s', (_name, change, changed) => {
    expect(rowBody(ROW, change)).toEqual({ ...CURRENT, ...changed });
  });
});

describe('pasteBodies', () => {
  it('makes one body per row, however many of its cells were touched', () => {
    expect(
      pasteBodies([
        { row: ROW, field: 'gross', value: '60000' },
        { row: OTHER, field: 'note', value: 'перевести' },
        { row: ROW, field: 'percent', value: '12,5' },
        { row: ROW, field: 'note', value: '' },
      ]),
    ).toEqual([
      { ...CURRENT, gross_official: 6_000_000, writ_percent: '12.5', note: null },
      {
        id: 'r-2',
        employee_id: 'e-2',
        gross_official: 3_000_000,
        writ_percent: null,
        state: 'can_pay',
        note: 'перевести',
        version: 2,
      },
    ]);
  });

  it('keeps a row whose amount does not read, with its other pasted values', () => {
    expect(
      pasteBodies([
        { row: ROW, field: 'gross', value: 'много' },
        { row: ROW, field: 'percent', value: '' },
      ]),
    ).toEqual([{ ...CURRENT, writ_percent: null }]);
  });

  it('sends nothing for an empty paste', () => {
    expect(pasteBodies([])).toEqual([]);
  });
});

describe('editableRubles', () => {
  it.each([
    [2_593_400, '25934'],
    [2_593_450, '25934,50'],
    [5, '0,05'],
    [0, '0'],
    [-150, '-1,50'],
  ])('%d → %s', (kopecks, text) => {
    expect(editableRubles(kopecks)).toBe(text);
  });
});
