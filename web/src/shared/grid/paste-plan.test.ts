import { describe, expect, it } from 'vitest';

import {
  NOT_EDITABLE,
  NOT_TYPED_IN,
  TOO_MANY_COLUMNS,
  TOO_MANY_ROWS,
  pasteSummary,
  planFillDown,
  planPaste,
} from './paste-plan';
import { CLOSED_REASON, COLUMNS, NAME_REASON, PEOPLE, validateAmount } from './test-sheet';
import type { GridColumn, PastePlan, PasteRejection } from './types';

// Column indices of the test sheet.
const EMPLOYEE = 0;
const BONUS = 2;
const CLOSED = 4;

const written = <Row>(plan: PastePlan<Row>) => plan.accepted.map((v) => [v.rowIndex, v.columnId, v.value]);

describe('planPaste', () => {
  it('lays a block from the start cell, trimming values and validating each', () => {
    const plan = planPaste({
      source: ' 100 \t200\nабв\t\n',
      rows: PEOPLE,
      columns: COLUMNS,
      startRow: 1,
      startColumn: BONUS,
      validate: validateAmount,
    });
    expect(written(plan)).toEqual([
      [1, 'bonus', '100'],
      [1, 'fine', '200'],
      [2, 'fine', ''],
    ]);
    expect(plan.accepted[0]?.row).toBe(PEOPLE[1]);
    expect(plan.rejected).toEqual([{ reason: 'Сумма не разобралась.', count: 1 }]);
    expect(plan.summary).toBe('Ляжет 3\u00A0значения, отклонено 1: Сумма не разобралась. (1).');
  });

  it('rejects every value of the clipboard rows that have no grid row, each counted', () => {
    const plan = planPaste({
      source: '1\t2\n3\t4\n5\t6',
      rows: PEOPLE,
      columns: COLUMNS,
      startRow: 2,
      startColumn: BONUS,
    });
    expect(written(plan)).toEqual([
      [2, 'bonus', '1'],
      [2, 'fine', '2'],
      [3, 'bonus', '3'],
      [3, 'fine', '4'],
    ]);
    expect(plan.rejected).toEqual([{ reason: TOO_MANY_ROWS, count: 2 }]);
  });

  it('rejects values past the last column, and a missing row wins over a missing column', () => {
    const plan = planPaste({
      source: 'a\tb\tc\nd\te\tf',
      rows: PEOPLE,
      columns: COLUMNS,
      startRow: 3,
      startColumn: COLUMNS.length - 1,
    });
    expect(plan.accepted).toEqual([]);
    expect(plan.rejected).toEqual([
      { reason: 'колонка считается, а не вводится', count: 1 },
      { reason: TOO_MANY_COLUMNS, count: 2 },
      { reason: TOO_MANY_ROWS, count: 3 },
    ]);
  });

  it("rejects values pasted over the name column with the column's own reason", () => {
    const plan = planPaste({
      source: 'x\t5\ny\t6',
      rows: PEOPLE,
      columns: COLUMNS,
      startRow: 0,
      startColumn: 0,
    });
    expect(written(plan)).toEqual([]);
    expect(plan.rejected).toEqual([
      { reason: NAME_REASON, count: 2 },
      { reason: NOT_TYPED_IN, count: 2 },
    ]);
  });

  const withoutReason: [behaviour: 'blocked' | 'computed' | 'linked', reason: string][] = [
    ['blocked', NOT_EDITABLE],
    ['computed', NOT_TYPED_IN],
    ['linked', NOT_TYPED_IN],
  ];

  it.each(withoutReason)('names a %s cell without a reason "%s"', (behaviour, reason) => {
    const columns: GridColumn<string>[] = [
      { id: 'c', title: 'c', width: 100, align: 'right', cell: () => ({ text: '1', behaviour }) },
    ];
    const plan = planPaste({ source: '5\n6', rows: ['a', 'b'], columns, startRow: 0, startColumn: 0 });
    expect(plan.rejected).toEqual([{ reason, count: 2 }]);
    expect(plan.summary).toBe(`Ляжет 0\u00A0значений, отклонено 2: ${reason} (2).`);
  });

  it('keeps empty values of a ready matrix, so a column can be cleared downwards', () => {
    const plan = planPaste({
      source: [[''], [''], ['']],
      rows: PEOPLE,
      columns: COLUMNS,
      startRow: 0,
      startColumn: BONUS,
      validate: validateAmount,
    });
    expect(written(plan)).toEqual([
      [0, 'bonus', ''],
      [1, 'bonus', ''],
      [2, 'bonus', ''],
    ]);
  });

  it('plans nothing for an empty clipboard', () => {
    const plan = planPaste({ source: '\n', rows: PEOPLE, columns: COLUMNS, startRow: 0, startColumn: BONUS });
    expect(plan).toEqual({ accepted: [], rejected: [], summary: 'Ляжет 0\u00A0значений.' });
  });
});

describe('planFillDown', () => {
  it('repeats the top row of the selection over every selected row, the top one included', () => {
    // Bonus and fine of rows 1..3: the top row is Борисова with no bonus and a 1 000 fine.
    const plan = planFillDown(
      PEOPLE,
      COLUMNS,
      { fromRow: 1, toRow: 3, fromColumn: BONUS, toColumn: 3 },
      validateAmount,
    );
    expect(written(plan)).toEqual([
      [1, 'bonus', ''],
      [1, 'fine', '1000'],
      [2, 'bonus', ''],
      [2, 'fine', '1000'],
      [3, 'bonus', ''],
      [3, 'fine', '1000'],
    ]);
    expect(plan.summary).toBe('Ляжет 6\u00A0значений.');
  });

  it('plans cells that may not be typed into as rejections, like a paste', () => {
    const plan = planFillDown(PEOPLE, COLUMNS, {
      fromRow: 0,
      toRow: 1,
      fromColumn: EMPLOYEE,
      toColumn: CLOSED,
    });
    expect(plan.accepted.map((v) => v.columnId)).toEqual(['bonus', 'fine', 'bonus', 'fine']);
    expect(plan.rejected).toEqual([
      { reason: NAME_REASON, count: 2 },
      { reason: NOT_TYPED_IN, count: 2 },
      { reason: CLOSED_REASON, count: 2 },
    ]);
  });
});

describe('pasteSummary', () => {
  const cases: [accepted: number, rejected: PasteRejection[], summary: string][] = [
    [1, [], 'Ляжет 1 значение.'],
    [2, [], 'Ляжет 2 значения.'],
    [5, [], 'Ляжет 5 значений.'],
    [11, [], 'Ляжет 11 значений.'],
    [21, [], 'Ляжет 21 значение.'],
    [104, [], 'Ляжет 104 значения.'],
    [
      12,
      [
        { reason: 'Период закрыт.', count: 2 },
        { reason: 'колонка считается, а не вводится', count: 1 },
      ],
      'Ляжет 12 значений, отклонено 3: Период закрыт. (2); колонка считается, а не вводится (1).',
    ],
    [0, [{ reason: TOO_MANY_ROWS, count: 4 }], `Ляжет 0 значений, отклонено 4: ${TOO_MANY_ROWS} (4).`],
  ];

  it.each(cases)('%d accepted, %j', (accepted, rejected, summary) => {
    // Between a count and its noun stands a no-break space, as everywhere in the interface.
    expect(pasteSummary(accepted, rejected)).toBe(summary.replace(/^Ляжет (\d+) /, 'Ляжет $1\u00A0'));
  });
});
