// What a key pressed on the grid (not in its editor) asks for. Kept apart from the component so that the table of
// keys, including the Russian layout, is checked in one place.

export interface GridKey {
  key: string;
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

export type GridKeyAction =
  | { kind: 'move'; rows: number; columns: number; extend: boolean }
  | { kind: 'tab'; columns: 1 | -1 }
  | { kind: 'edit' }
  | { kind: 'fill-down' }
  | { kind: 'type'; text: string };

const ARROWS: Readonly<Record<string, readonly [rows: number, columns: number]>> = {
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
};

// The D key gives "в" on the Russian layout; people switch layouts all day and Ctrl+D must not depend on it.
const FILL_DOWN_KEYS = new Set(['d', 'D', 'в', 'В']);
const SINGLE_CHARACTER = /^.$/su;

export function gridKeyAction(event: GridKey): GridKeyAction | null {
  const command = event.ctrlKey || event.metaKey;
  const arrow = ARROWS[event.key];
  if (arrow !== undefined) {
    if (command || event.altKey) return null;
    return { kind: 'move', rows: arrow[0], columns: arrow[1], extend: event.shiftKey };
  }
  if (event.key === 'Tab') {
    return command || event.altKey ? null : { kind: 'tab', columns: event.shiftKey ? -1 : 1 };
  }
  if (event.key === 'Enter' || event.key === 'F2') return command ? null : { kind: 'edit' };
  if (command) return FILL_DOWN_KEYS.has(event.key) ? { kind: 'fill-down' } : null;
  // A printable character is a single code point ("Enter", "Shift" and "Dead" are names, not characters).
  if (SINGLE_CHARACTER.test(event.key)) return { kind: 'type', text: event.key };
  return null;
}
