import { describe, expect, it } from 'vitest';

import { inRange, normalizeRange, rangeSize } from './range';
import type { GridRange } from './types';

describe('normalizeRange', () => {
  const expected: GridRange = { fromRow: 2, toRow: 5, fromColumn: 1, toColumn: 3 };
  // The person may drag from any corner to the opposite one.
  const cases: [name: string, anchor: [number, number], focus: [number, number]][] = [
    ['top-left to bottom-right', [2, 1], [5, 3]],
    ['bottom-right to top-left', [5, 3], [2, 1]],
    ['top-right to bottom-left', [2, 3], [5, 1]],
    ['bottom-left to top-right', [5, 1], [2, 3]],
  ];

  it.each(cases)('%s', (_name, [anchorRow, anchorColumn], [focusRow, focusColumn]) => {
    expect(
      normalizeRange(
        { rowIndex: anchorRow, columnIndex: anchorColumn },
        { rowIndex: focusRow, columnIndex: focusColumn },
      ),
    ).toEqual(expected);
  });
});

describe('inRange and rangeSize', () => {
  const range: GridRange = { fromRow: 2, toRow: 5, fromColumn: 1, toColumn: 3 };
  const cases: [row: number, column: number, inside: boolean][] = [
    [2, 1, true],
    [5, 3, true],
    [3, 2, true],
    [1, 2, false],
    [6, 2, false],
    [3, 0, false],
    [3, 4, false],
  ];

  it.each(cases)('cell %d:%d inside: %s', (row, column, inside) => {
    expect(inRange(range, row, column)).toBe(inside);
  });

  it('counts cells; a lone cursor is one cell', () => {
    expect(rangeSize(range)).toBe(12);
    expect(rangeSize({ fromRow: 7, toRow: 7, fromColumn: 4, toColumn: 4 })).toBe(1);
    expect(rangeSize({ fromRow: 0, toRow: 0, fromColumn: 0, toColumn: 1 })).toBe(2);
  });
});
