import { describe, expect, it } from 'vitest';

import { gridKeyAction, type GridKey, type GridKeyAction } from './keyboard';

const press = (key: string, modifiers: Partial<Omit<GridKey, 'key'>> = {}): GridKey => ({
  key,
  shiftKey: false,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...modifiers,
});

describe('gridKeyAction', () => {
  const cases: [name: string, key: GridKey, action: GridKeyAction | null][] = [
    ['ArrowDown', press('ArrowDown'), { kind: 'move', rows: 1, columns: 0, extend: false }],
    ['ArrowUp', press('ArrowUp'), { kind: 'move', rows: -1, columns: 0, extend: false }],
    ['ArrowLeft', press('ArrowLeft'), { kind: 'move', rows: 0, columns: -1, extend: false }],
    [
      'Shift+ArrowRight',
      press('ArrowRight', { shiftKey: true }),
      { kind: 'move', rows: 0, columns: 1, extend: true },
    ],
    ['Ctrl+ArrowDown is not the grid’s', press('ArrowDown', { ctrlKey: true }), null],
    ['Tab', press('Tab'), { kind: 'tab', columns: 1 }],
    ['Shift+Tab', press('Tab', { shiftKey: true }), { kind: 'tab', columns: -1 }],
    ['Enter', press('Enter'), { kind: 'edit' }],
    ['F2', press('F2'), { kind: 'edit' }],
    ['Ctrl+D', press('d', { ctrlKey: true }), { kind: 'fill-down' }],
    ['Ctrl+Shift+D', press('D', { ctrlKey: true, shiftKey: true }), { kind: 'fill-down' }],
    ['Cmd+D', press('d', { metaKey: true }), { kind: 'fill-down' }],
    ['Ctrl+D on the Russian layout', press('в', { ctrlKey: true }), { kind: 'fill-down' }],
    [
      'Cmd+Shift+D on the Russian layout',
      press('В', { metaKey: true, shiftKey: true }),
      { kind: 'fill-down' },
    ],
    ['Ctrl+C is left to the copy event', press('c', { ctrlKey: true }), null],
    ['a digit', press('2'), { kind: 'type', text: '2' }],
    ['a Cyrillic letter', press('ж'), { kind: 'type', text: 'ж' }],
    ['a space', press(' '), { kind: 'type', text: ' ' }],
    ['a shifted character', press('%', { shiftKey: true }), { kind: 'type', text: '%' }],
    ['a character outside the basic plane', press('𝟐'), { kind: 'type', text: '𝟐' }],
    ['plain d types a letter', press('d'), { kind: 'type', text: 'd' }],
    ['Escape', press('Escape'), null],
    ['a dead key', press('Dead'), null],
    ['Shift alone', press('Shift', { shiftKey: true }), null],
  ];

  it.each(cases)('%s', (_name, key, action) => {
    expect(gridKeyAction(key)).toEqual(action);
  });
});
