import { describe, expect, it } from 'vitest';

import { copyText, parseClipboard } from './clipboard';
import { applyColumnLayout } from './column-layout';
import { COLUMNS, PEOPLE } from './test-sheet';
import type { GridColumn, GridRange } from './types';

const everything = (toRow: number, toColumn: number): GridRange => ({
  fromRow: 0,
  toRow,
  fromColumn: 0,
  toColumn,
});

describe('copyText', () => {
  it('copies editable values rather than formatted text, tab-separated, without a trailing line feed', () => {
    const range: GridRange = { fromRow: 1, toRow: 3, fromColumn: 0, toColumn: 3 };
    expect(copyText(PEOPLE, COLUMNS, range)).toBe(
      ['Борисова Анна\t120.5\t\t1000', 'Власов Игорь\t0\t25934\t', 'Григорьев Олег\t96\t1500,50\t250'].join(
        '\n',
      ),
    );
  });

  it('skips rows and columns outside the grid', () => {
    const range: GridRange = { fromRow: 3, toRow: 9, fromColumn: 4, toColumn: 12 };
    expect(copyText(PEOPLE, COLUMNS, range)).toBe('0,00\t1\u00A0250,50');
  });

  it('never copies a hidden column, even when the selection spans the place where it stood', () => {
    const visible = applyColumnLayout(COLUMNS, { visible: ['bonus', 'fine'] });
    expect(visible.map((c) => c.id)).toEqual(['employee', 'bonus', 'fine', 'total']);
    expect(copyText(PEOPLE, visible, { fromRow: 0, toRow: 0, fromColumn: 0, toColumn: 2 })).toBe(
      'Антонов Пётр\t5000\t',
    );
  });

  const quoting: [name: string, value: string, copied: string][] = [
    ['plain', 'Иванов', 'Иванов'],
    ['a tab', 'a\tb', '"a\tb"'],
    ['a line feed', 'строка 1\nстрока 2', '"строка 1\nстрока 2"'],
    ['a carriage return', 'a\rb', '"a\rb"'],
    ['a double quote', 'ООО "Щит"', '"ООО ""Щит"""'],
    ['only quotes', '""', '""""""'],
    ['an empty value', '', ''],
  ];

  it.each(quoting)('quotes a value with %s', (_name, value, copied) => {
    const columns: GridColumn<string>[] = [
      { id: 'v', title: 'v', width: 100, align: 'left', cell: (row) => ({ text: row, behaviour: 'input' }) },
      { id: 'n', title: 'n', width: 100, align: 'left', cell: () => ({ text: 'n', behaviour: 'input' }) },
    ];
    expect(copyText([value], columns, everything(0, 1))).toBe(`${copied}\tn`);
  });
});

describe('parseClipboard', () => {
  const cases: [name: string, text: string, matrix: string[][]][] = [
    ['one value', '5000', [['5000']]],
    [
      'a spreadsheet block with its trailing line feed',
      '1\t2\n3\t4\n',
      [
        ['1', '2'],
        ['3', '4'],
      ],
    ],
    [
      'CR LF line ends',
      '1\t2\r\n3\t4\r\n',
      [
        ['1', '2'],
        ['3', '4'],
      ],
    ],
    ['lone CR line ends', '1\r2\r', [['1'], ['2']]],
    ['several trailing line feeds', '1\n\n\n', [['1']]],
    ['an empty line in the middle kept', '1\n\n2', [['1'], [''], ['2']]],
    ['empty values between tabs kept', '\t5\t', [['', '5', '']]],
    ['quotes taken literally', '"a\tb"\t"c', [['"a', 'b"', '"c']]],
    ['nothing', '', []],
    ['only line feeds', '\r\n\n', []],
  ];

  it.each(cases)('%s', (_name, text, matrix) => {
    expect(parseClipboard(text)).toEqual(matrix);
  });
});
