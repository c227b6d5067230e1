import { describe, expect, it } from 'vitest';

import { scrollLeftToShow } from './scroll';
import type { GridColumn } from './types';

const column = (id: string, width: number, sticky = false): GridColumn<never> => ({
  id,
  title: '',
  width,
  sticky,
  align: 'right',
  cell: () => ({ text: '', behaviour: 'input' }),
});

// A 200 px pinned name column, then five 100 px columns: lefts 200, 300, 400, 500, 600.
const COLUMNS = [column('employee', 200, true), ...['a', 'b', 'c', 'd', 'e'].map((id) => column(id, 100))];

describe('scrollLeftToShow', () => {
  const cases: [
    name: string,
    columnIndex: number,
    scrollLeft: number,
    visibleWidth: number,
    next: number | null,
  ][] = [
    ['a column already in view stays', 2, 0, 500, null],
    ['a column past the right edge brings its right edge in', 4, 0, 500, 100],
    ['a column under the pinned one comes out from under it', 2, 250, 500, 100],
    ['the first scrolled column goes back to the start', 1, 150, 500, 0],
    ['the pinned column itself goes back to the start', 0, 300, 500, 0],
    ['a column cut on the right by a pixel', 5, 199, 500, 200],
    ['an unknown column', 9, 100, 500, null],
  ];

  it.each(cases)('%s', (_name, columnIndex, scrollLeft, visibleWidth, next) => {
    expect(scrollLeftToShow(COLUMNS, columnIndex, scrollLeft, visibleWidth)).toBe(next);
  });
});
