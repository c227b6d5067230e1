import { describe, expect, it } from 'vitest';

import { applyColumnLayout } from './column-layout';
import type { ColumnLayout, GridColumn } from './types';

type Row = Record<string, never>;

function column(id: string, always = false): GridColumn<Row> {
  return {
    id,
    title: id,
    width: 100,
    align: 'right',
    always,
    cell: () => ({ text: '', behaviour: 'input' }),
  };
}

// The catalogue order of a pay sheet: the name and post columns first, the total between amounts.
const CATALOGUE = [
  column('employee', true),
  column('post', true),
  column('hours'),
  column('accrued'),
  column('total', true),
  column('advance'),
  column('bonus'),
];

describe('applyColumnLayout', () => {
  const cases: { name: string; layout: ColumnLayout | null | undefined; ids: string[] }[] = [
    {
      name: 'no layout keeps the catalogue',
      layout: undefined,
      ids: ['employee', 'post', 'hours', 'accrued', 'total', 'advance', 'bonus'],
    },
    {
      name: 'a null layout keeps the catalogue',
      layout: null,
      ids: ['employee', 'post', 'hours', 'accrued', 'total', 'advance', 'bonus'],
    },
    {
      name: 'named columns in template order, always ones on their side',
      layout: { visible: ['bonus', 'hours'] },
      ids: ['employee', 'post', 'bonus', 'hours', 'total'],
    },
    {
      name: 'an unknown code is skipped and the rest shown',
      layout: { visible: ['hours', 'new_column', 'advance'] },
      ids: ['employee', 'post', 'hours', 'advance', 'total'],
    },
    {
      name: 'naming nothing shows only the always columns, all on the left',
      layout: { visible: [] },
      ids: ['employee', 'post', 'total'],
    },
    {
      name: 'naming only unknown codes is the same as naming nothing',
      layout: { visible: ['gone'] },
      ids: ['employee', 'post', 'total'],
    },
    {
      name: 'an always column after the first named one goes right even when a later one is named',
      layout: { visible: ['accrued', 'bonus'] },
      ids: ['employee', 'post', 'accrued', 'bonus', 'total'],
    },
    {
      name: 'an always column before the first named one goes left',
      layout: { visible: ['advance'] },
      ids: ['employee', 'post', 'total', 'advance'],
    },
    {
      name: 'a named always column takes its template place, and the earliest named one decides the sides',
      layout: { visible: ['total', 'hours', 'employee'] },
      ids: ['total', 'hours', 'employee', 'post'],
    },
    {
      name: 'a code named twice is drawn once, at its first place',
      layout: { visible: ['bonus', 'hours', 'bonus'] },
      ids: ['employee', 'post', 'bonus', 'hours', 'total'],
    },
  ];

  it.each(cases)('$name', ({ layout, ids }) => {
    expect(applyColumnLayout(CATALOGUE, layout).map((c) => c.id)).toEqual(ids);
  });

  it('gives the customer captions to named and always columns alike, and leaves the catalogue as it was', () => {
    const visible = applyColumnLayout(CATALOGUE, {
      visible: ['advance', 'bonus'],
      titles: { advance: 'Официально получать', employee: 'ФИО', hours: 'Часы (скрыта)' },
    });
    expect(visible.map((c) => [c.id, c.title])).toEqual([
      ['employee', 'ФИО'],
      ['post', 'post'],
      ['total', 'total'],
      ['advance', 'Официально получать'],
      ['bonus', 'bonus'],
    ]);
    expect(CATALOGUE.map((c) => c.title)).toEqual(CATALOGUE.map((c) => c.id));
  });
});
