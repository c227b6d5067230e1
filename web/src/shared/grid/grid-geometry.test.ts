import { describe, expect, it } from 'vitest';

import { bodyLayout, columnGeometry } from './grid-geometry';
import type { GridColumn } from './types';

const column = (width: number, sticky = false): GridColumn<never> => ({
  id: `c${String(width)}`,
  title: '',
  width,
  sticky,
  align: 'right',
  cell: () => ({ text: '', behaviour: 'input' }),
});

describe('columnGeometry', () => {
  it('pins columns one after another and gives every column its width in the template', () => {
    // Pinned columns need not stand first: a pinned column keeps the offset of the pinned ones before it.
    expect(columnGeometry([column(200, true), column(90, true), column(120), column(60, true)])).toEqual({
      stickyLefts: [0, 200, null, 290],
      totalWidth: 470,
      template: '200px 90px 120px 60px',
    });
    expect(columnGeometry([])).toEqual({ stickyLefts: [], totalWidth: 0, template: '' });
  });
});

describe('bodyLayout', () => {
  const ROW = 28;
  const window = (from: number, to: number) =>
    Array.from({ length: to - from + 1 }, (_, offset) => ({
      index: from + offset,
      key: `k${String(from + offset)}`,
    }));

  const cases: [
    name: string,
    drawn: { index: number; key: string }[],
    rowCount: number,
    gaps: [number, number][],
  ][] = [
    ['the window at the top leaves only the rows below', window(0, 28), 100, [[29 * ROW, 71 * ROW]]],
    [
      'the window in the middle leaves rows on both sides',
      window(40, 76),
      100,
      [
        [0, 40 * ROW],
        [77 * ROW, 23 * ROW],
      ],
    ],
    ['the window at the bottom leaves only the rows above', window(70, 99), 100, [[0, 70 * ROW]]],
    ['a window of every row leaves nothing', window(0, 4), 5, []],
    ['no window yet: one band for every row', [], 3, [[0, 3 * ROW]]],
    ['no rows at all', [], 0, []],
  ];

  it.each(cases)('%s', (_name, drawn, rowCount, gaps) => {
    const layout = bodyLayout(drawn, rowCount, ROW);
    expect(layout.height).toBe(rowCount * ROW);
    expect(layout.gaps).toEqual(gaps.map(([top, height]) => ({ top, height })));
    // Each row sits at its own index's offset, whatever the window, so a row that stays is never moved.
    expect(layout.rows).toEqual(drawn.map(({ index, key }) => ({ index, key, top: index * ROW })));
    // Gaps and rows together cover the body exactly once.
    const covered = [...layout.gaps, ...layout.rows.map(({ top }) => ({ top, height: ROW }))]
      .sort((a, b) => a.top - b.top)
      .reduce((end, band) => (band.top === end ? end + band.height : Number.NaN), 0);
    expect(covered).toBe(layout.height);
  });
});
