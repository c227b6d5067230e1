import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { DEFAULT_REASONS } from './cell';
import { DataGrid, type DataGridProps } from './data-grid';
import { FILL_DOWN_HINT } from './grid-message';
import { CLOSED_REASON, COLUMNS, NAME_REASON, PEOPLE, validateAmount, type TestPerson } from './test-sheet';
import { ROW_GONE_TEXT } from './use-grid-editing';

// jsdom lays nothing out; the virtual window needs a viewport height to draw rows into.
const VIEWPORT_HEIGHT = 600;
beforeEach(() => {
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(VIEWPORT_HEIGHT);
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockReturnValue(1000);
});

type Props = DataGridProps<TestPerson>;

function renderGrid(overrides: Partial<Props> = {}) {
  const callbacks = {
    onCommit: vi.fn<NonNullable<Props['onCommit']>>(),
    onPaste: vi.fn<NonNullable<Props['onPaste']>>(),
    onBlocked: vi.fn<NonNullable<Props['onBlocked']>>(),
    onOpenSource: vi.fn<NonNullable<Props['onOpenSource']>>(),
    onSelectionChange: vi.fn<NonNullable<Props['onSelectionChange']>>(),
  };
  const props: Props = {
    rows: PEOPLE,
    columns: COLUMNS,
    rowKey: (person) => person.id,
    rowLabel: (person) => person.name,
    label: 'Ведомость',
    emptyText: 'В этой ведомости нет ни одной строки.',
    validate: validateAmount,
    ...callbacks,
    ...overrides,
  };
  const view = render(
    <>
      <button type="button">до</button>
      <DataGrid {...props} />
      <button type="button">после</button>
    </>,
  );
  return { user: userEvent.setup(), ...callbacks, props, view };
}

const grid = () => screen.getByRole('grid');
const cell = (person: string, column: string) =>
  screen.getByRole('gridcell', { name: `${person}, ${column}` });
const editor = () => within(grid()).getByRole('textbox');
const queryEditor = () => within(grid()).queryByRole('textbox');
const selectedNames = () =>
  within(grid())
    .getAllByRole('gridcell', { selected: true })
    .map((element) => element.getAttribute('aria-label'));

describe('DataGrid drawing', () => {
  it('announces the row count, row positions, cell names, behaviours and positions', () => {
    renderGrid();
    expect(grid().getAttribute('aria-rowcount')).toBe('5');
    const bodyRows = within(grid())
      .getAllByRole('row')
      .filter((row) => row.closest('tbody') !== null);
    expect(bodyRows.map((row) => row.getAttribute('aria-rowindex'))).toEqual(['2', '3', '4', '5']);

    const behaviours = ['Фамилия и имя', 'Часы', 'Премия', 'Штраф', 'Прошлый месяц', 'Итого'].map((title) => {
      const element = cell('Власов Игорь', title);
      return [element.dataset.cell, element.dataset.behaviour];
    });
    expect(behaviours).toEqual([
      ['2:0', 'linked'],
      ['2:1', 'computed'],
      ['2:2', 'input'],
      ['2:3', 'input'],
      ['2:4', 'blocked'],
      ['2:5', 'computed'],
    ]);
    expect(cell('Власов Игорь', 'Премия').textContent).toBe('25\u00A0934,00');
  });

  it('draws the header with the hint as the caption’s description, and the footer when a column has one', () => {
    renderGrid();
    const hours = screen.getByRole('columnheader', { name: /Часы/ });
    expect(within(hours).getByRole('button', { name: 'Часы' })).toBeDefined();
    expect(hours.textContent).toContain('факт по табелю');
    expect(hours.getAttribute('aria-describedby')).not.toBeNull();
    expect(screen.getByRole('columnheader', { name: 'Премия' }).getAttribute('aria-describedby')).toBeNull();

    const footer = within(grid()).getAllByRole('row').at(-1);
    expect(footer?.closest('tfoot')).not.toBeNull();
    expect(footer?.textContent).toBe('32\u00A0434,50');
  });

  it('draws no footer row when no column has a value for it', () => {
    renderGrid({ columns: COLUMNS.map((column) => ({ ...column, footer: () => null })) });
    expect(grid().querySelector('tfoot')).toBeNull();
  });

  it('shows only its empty text, with no table and no header, when there are no rows', () => {
    renderGrid({ rows: [] });
    expect(screen.queryByRole('grid')).toBeNull();
    expect(screen.queryByRole('columnheader')).toBeNull();
    expect(screen.getByText('В этой ведомости нет ни одной строки.').tagName).toBe('P');
  });

  it('draws only the columns of the layout, under the template’s captions', () => {
    renderGrid({
      layout: { visible: ['fine', 'bonus', 'unknown'], titles: { bonus: 'Официально получать' } },
    });
    expect(screen.getAllByRole('columnheader').map((header) => header.textContent)).toEqual([
      'Фамилия и имя',
      'Штраф',
      'Официально получать',
      'Итого',
    ]);
    expect(cell('Антонов Пётр', 'Официально получать').dataset.cell).toBe('0:2');
    expect(grid().getAttribute('aria-colcount')).toBe('4');
  });

  it('draws the rows in view and 8 more on each side, and spacers of exact row heights for the rest', () => {
    const rows: TestPerson[] = Array.from({ length: 100 }, (_, index) => ({
      id: `r${String(index)}`,
      name: `Человек ${String(index)}`,
      hours: '1',
      bonus: 0,
      fine: 0,
    }));
    renderGrid({ rows });
    const drawn = () =>
      within(grid())
        .getAllByRole('row')
        .filter((row) => row.closest('tbody') !== null)
        .map((row) => Number(row.getAttribute('aria-rowindex')) - 2);
    const spacers = () =>
      [...grid().querySelectorAll<HTMLElement>('tr[aria-hidden="true"] > td')].map((td) => td.style.height);

    // 600 px of viewport under a 34 px header: rows 0 to 20 are (partly) in view, 21 to 28 are the margin.
    expect(drawn()).toEqual(Array.from({ length: 29 }, (_, index) => index));
    expect(spacers()).toEqual([`${String(71 * 28)}px`]);

    const scroller = grid().parentElement;
    if (scroller === null) throw new Error('the grid is drawn without its scroller');
    scroller.scrollTop = 50 * 28;
    fireEvent.scroll(scroller);
    expect(drawn()[0]).toBe(40);
    expect(spacers()[0]).toBe(`${String(40 * 28)}px`);
  });
});

describe('DataGrid editing', () => {
  it('takes "2" then "4" as "24", commits once on Enter, moves down and gives focus back to the grid', async () => {
    const { user, onCommit } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Штраф'));
    await user.keyboard('24');
    expect((editor() as HTMLInputElement).value).toBe('24');
    await user.keyboard('{Enter}');

    expect(onCommit).toHaveBeenCalledTimes(1);
    expect(onCommit).toHaveBeenCalledWith(PEOPLE[0], 'fine', '24');
    expect(queryEditor()).toBeNull();
    expect(document.activeElement).toBe(grid());
    expect(selectedNames()).toEqual(['Борисова Анна, Штраф']);
  });

  it('opens on Enter or F2 with the editable value selected, so typing replaces it', async () => {
    const { user, onCommit } = renderGrid();
    for (const key of ['{Enter}', '{F2}']) {
      await user.click(cell('Власов Игорь', 'Премия'));
      await user.keyboard(key);
      const input = editor() as HTMLInputElement;
      expect([input.value, input.selectionStart, input.selectionEnd]).toEqual(['25934', 0, 5]);
      await user.keyboard('7{Escape}');
    }
    await user.keyboard('{Enter} 1 500 {Enter}');
    expect(onCommit.mock.calls).toEqual([[PEOPLE[2], 'bonus', '1 500']]);
  });

  it('never commits on Escape', async () => {
    const { user, onCommit } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.keyboard('9{Escape}');
    expect(queryEditor()).toBeNull();
    expect(document.activeElement).toBe(grid());
    expect(cell('Антонов Пётр', 'Премия').textContent).toBe('5\u00A0000,00');
    await user.click(screen.getByRole('button', { name: 'после' }));
    expect(onCommit).not.toHaveBeenCalled();
  });

  it('commits once when the person clicks away', async () => {
    const { user, onCommit } = renderGrid();
    await user.click(cell('Борисова Анна', 'Премия'));
    await user.keyboard('3');
    await user.click(screen.getByRole('button', { name: 'после' }));
    expect(onCommit.mock.calls).toEqual([[PEOPLE[1], 'bonus', '3']]);
    expect(queryEditor()).toBeNull();
  });

  const tabs: [key: string, lands: string][] = [
    ['{Tab}', 'Григорьев Олег, Прошлый месяц'],
    ['{Shift>}{Tab}{/Shift}', 'Григорьев Олег, Премия'],
  ];

  it.each(tabs)('commits on %s and moves one column', async (key, lands) => {
    const { user, onCommit } = renderGrid();
    await user.click(cell('Григорьев Олег', 'Штраф'));
    await user.keyboard(`5${key}`);
    expect(onCommit.mock.calls).toEqual([[PEOPLE[3], 'fine', '5']]);
    expect(document.activeElement).toBe(grid());
    expect(selectedNames()).toEqual([lands]);
  });

  it('keeps a refused value open under an alert, and commits once the value is put right', async () => {
    const { user, onCommit } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Штраф'));
    await user.keyboard('сто{Enter}');

    expect(screen.getByRole('alert').textContent).toBe('Сумма не разобралась.');
    expect(editor().getAttribute('aria-invalid')).toBe('true');
    expect(document.activeElement).toBe(editor());
    expect(onCommit).not.toHaveBeenCalled();

    await user.clear(editor());
    await user.keyboard('100{Enter}');
    expect(onCommit.mock.calls).toEqual([[PEOPLE[0], 'fine', '100']]);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('DataGrid editing while the rows change under the editor', () => {
  const NEWCOMER: TestPerson = { id: 'p0', name: 'Абрамов Илья', hours: '0', bonus: 0, fine: 0 };

  function startEditing(rows: readonly TestPerson[]) {
    const rendered = renderGrid({ rows });
    const replaceRows = (next: readonly TestPerson[]) => {
      rendered.view.rerender(
        <>
          <button type="button">до</button>
          <DataGrid {...rendered.props} rows={next} />
          <button type="button">после</button>
        </>,
      );
    };
    return { ...rendered, replaceRows };
  }

  it('commits to the row it started on when a row is added above it, with that row’s fresh data', async () => {
    const { user, onCommit, replaceRows } = startEditing(PEOPLE);
    await user.click(cell('Борисова Анна', 'Премия'));
    await user.keyboard('7');
    // A refetch brings a person above and new objects for everyone.
    const refetched = [NEWCOMER, ...PEOPLE.map((person) => ({ ...person }))];
    replaceRows(refetched);

    expect(editor().getAttribute('aria-label')).toBe('Борисова Анна, Премия');
    await user.keyboard('00{Enter}');
    expect(onCommit.mock.calls).toEqual([[refetched[2], 'bonus', '700']]);
    expect(onCommit.mock.calls[0]?.[0]).toBe(refetched[2]);
    expect(selectedNames()).toEqual(['Власов Игорь, Премия']);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('drops the value with a line saying so when the row it started on is gone', async () => {
    const { user, onCommit, replaceRows } = startEditing(PEOPLE);
    await user.click(cell('Борисова Анна', 'Премия'));
    await user.keyboard('7');
    replaceRows(PEOPLE.filter((person) => person.id !== 'p2'));

    expect(screen.getByRole('alert').textContent).toBe(ROW_GONE_TEXT);
    expect(queryEditor()).toBeNull();
    expect(document.activeElement).toBe(grid());
    await user.click(screen.getByRole('button', { name: 'после' }));
    expect(onCommit).not.toHaveBeenCalled();
  });
});

describe('DataGrid cells that are not typed into', () => {
  const cases: {
    name: string;
    person: string;
    column: string;
    keys: string;
    withSource: boolean;
    blocked: string | null;
  }[] = [
    {
      name: 'a blocked cell tells its reason',
      person: 'Антонов Пётр',
      column: 'Прошлый месяц',
      keys: '5',
      withSource: true,
      blocked: CLOSED_REASON,
    },
    {
      name: 'a computed cell without a reason tells the default one',
      person: 'Антонов Пётр',
      column: 'Часы',
      keys: '{Enter}',
      withSource: true,
      blocked: DEFAULT_REASONS.computed,
    },
    {
      name: 'a linked cell opens its source',
      person: 'Борисова Анна',
      column: 'Фамилия и имя',
      keys: '{F2}',
      withSource: true,
      blocked: null,
    },
    {
      name: 'a linked cell tells its reason when the screen opens no sources',
      person: 'Борисова Анна',
      column: 'Фамилия и имя',
      keys: 'x',
      withSource: false,
      blocked: NAME_REASON,
    },
  ];

  it.each(cases)('$name', async ({ person, column, keys, withSource, blocked }) => {
    const { user, onBlocked, onOpenSource } = renderGrid(withSource ? {} : { onOpenSource: undefined });
    // Arrive by keyboard, so that only the typing is under test (a click reports a reason by itself).
    await user.click(screen.getByRole('button', { name: 'до' }));
    await user.tab();
    const target = cell(person, column).dataset.cell ?? '';
    const [row = 0, col = 0] = target.split(':').map(Number);
    await user.keyboard(`{ArrowRight}{ArrowLeft}${'{ArrowDown}'.repeat(row)}${'{ArrowRight}'.repeat(col)}`);
    expect(selectedNames()).toEqual([`${person}, ${column}`]);

    await user.keyboard(keys);
    expect(queryEditor()).toBeNull();
    if (blocked === null) {
      expect(onOpenSource).toHaveBeenCalledWith({ panel: 'sheet-person', id: 'p2' }, PEOPLE[1], 'employee');
      expect(onBlocked).not.toHaveBeenCalled();
    } else {
      expect(onBlocked.mock.calls).toEqual([[blocked]]);
    }
  });

  it('tells the reason of a clicked cell that is not typed into, and of no other', async () => {
    const { user, onBlocked } = renderGrid();
    await user.click(cell('Власов Игорь', 'Премия'));
    await user.click(cell('Власов Игорь', 'Прошлый месяц'));
    await user.click(cell('Власов Игорь', 'Итого'));
    expect(onBlocked.mock.calls).toEqual([[CLOSED_REASON], [DEFAULT_REASONS.computed]]);
  });

  it('opens no editor and reports nothing on typing when the grid is read-only', async () => {
    const { user, onBlocked, onOpenSource } = renderGrid({ onCommit: undefined });
    expect(grid().getAttribute('aria-readonly')).toBe('true');
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.keyboard('5{Enter}{ArrowLeft}{ArrowLeft}x{ArrowLeft}{Enter}');
    expect(queryEditor()).toBeNull();
    expect(onBlocked).not.toHaveBeenCalled();
    expect(onOpenSource).not.toHaveBeenCalled();
  });
});

describe('DataGrid keyboard', () => {
  const edges: [name: string, start: [string, string] | null, key: string, focus: string | null][] = [
    ['Tab on the last column leaves the grid', ['Антонов Пётр', 'Итого'], '{Tab}', 'после'],
    [
      'Shift+Tab on the first column leaves the grid',
      ['Антонов Пётр', 'Фамилия и имя'],
      '{Shift>}{Tab}{/Shift}',
      'до',
    ],
    ['Tab with no cursor leaves the grid', null, '{Tab}', 'после'],
    ['Tab inside the row stays in the grid', ['Антонов Пётр', 'Штраф'], '{Tab}', null],
  ];

  it.each(edges)('%s', async (_name, start, key, focus) => {
    const { user } = renderGrid();
    if (start === null) {
      await user.click(screen.getByRole('button', { name: 'до' }));
      await user.tab();
    } else {
      await user.click(cell(...start));
    }
    expect(document.activeElement).toBe(grid());
    await user.keyboard(key);
    expect(document.activeElement).toBe(
      focus === null ? grid() : screen.getByRole('button', { name: focus }),
    );
  });

  it('moves by arrows within the grid, extends with Shift and collapses on the next plain move', async () => {
    const { user } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Часы'));
    await user.keyboard('{ArrowUp}{ArrowUp}');
    expect(selectedNames()).toEqual(['Антонов Пётр, Часы']);

    await user.keyboard('{Shift>}{ArrowDown}{ArrowRight}{/Shift}');
    expect(selectedNames()).toEqual([
      'Антонов Пётр, Часы',
      'Антонов Пётр, Премия',
      'Борисова Анна, Часы',
      'Борисова Анна, Премия',
    ]);
    expect(cell('Борисова Анна', 'Премия').className).toContain('data-grid__cell--selected');

    await user.keyboard('{ArrowDown}'.repeat(9));
    expect(selectedNames()).toEqual(['Григорьев Олег, Премия']);
    expect(cell('Григорьев Олег', 'Премия').className).not.toContain('data-grid__cell--selected');
  });

  it('starts a move from the first cell when there is no cursor yet', async () => {
    const { user } = renderGrid();
    await user.click(screen.getByRole('button', { name: 'до' }));
    await user.tab();
    await user.keyboard('{ArrowRight}');
    expect(selectedNames()).toEqual(['Антонов Пётр, Часы']);
  });
});

describe('DataGrid selection, fill-down and the hint', () => {
  it('takes a single cell for no selection: nothing reported, no hint, no fill-down', async () => {
    const { user, onSelectionChange, onPaste } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.keyboard('{Control>}d{/Control}');
    expect(onPaste).not.toHaveBeenCalled();
    expect(onSelectionChange).not.toHaveBeenCalled();
    expect(screen.queryByText(FILL_DOWN_HINT)).toBeNull();
  });

  it('fills down two cells of one row without showing the hint', async () => {
    const { user, onSelectionChange, onPaste } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.keyboard('{Shift>}{ArrowRight}{/Shift}{Control>}d{/Control}');
    expect(onPaste).toHaveBeenCalledTimes(1);
    expect(onPaste.mock.calls[0]?.[0].summary).toBe('Ляжет 2\u00A0значения.');
    expect(onSelectionChange).not.toHaveBeenCalled();
    expect(screen.queryByText(FILL_DOWN_HINT)).toBeNull();
  });

  const fillKeys = [
    '{Control>}d{/Control}',
    '{Control>}в{/Control}',
    '{Control>}{Shift>}В{/Shift}{/Control}',
    '{Meta>}d{/Meta}',
  ];

  it.each(fillKeys)('fills down with %s from the top row of a selection dragged upwards', async (keys) => {
    const { user, onPaste } = renderGrid();
    await user.click(cell('Григорьев Олег', 'Штраф'));
    await user.keyboard('{Shift>}{ArrowUp}{ArrowUp}{ArrowLeft}{/Shift}');
    expect(screen.getByText(FILL_DOWN_HINT)).toBeDefined();
    await user.keyboard(keys);

    expect(onPaste).toHaveBeenCalledTimes(1);
    const plan = onPaste.mock.calls[0]?.[0];
    expect(plan?.accepted.map((v) => [v.rowIndex, v.columnId, v.value])).toEqual([
      [1, 'bonus', ''],
      [1, 'fine', '1000'],
      [2, 'bonus', ''],
      [2, 'fine', '1000'],
      [3, 'bonus', ''],
      [3, 'fine', '1000'],
    ]);
  });

  it('reports selected rows only when the rows of the selection change', async () => {
    const { user, onSelectionChange, props, view } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.keyboard('{Shift>}{ArrowDown}{ArrowRight}{/Shift}');
    expect(onSelectionChange.mock.calls).toEqual([[[PEOPLE[0], PEOPLE[1]]]]);

    // Wider, not taller, and a redraw with the same rows: nothing new to tell.
    await user.keyboard('{Shift>}{ArrowRight}{/Shift}');
    view.rerender(
      <>
        <button type="button">до</button>
        <DataGrid {...props} />
        <button type="button">после</button>
      </>,
    );
    expect(onSelectionChange).toHaveBeenCalledTimes(1);

    await user.keyboard('{Shift>}{ArrowDown}{/Shift}');
    await user.keyboard('{ArrowLeft}');
    expect(onSelectionChange.mock.calls.slice(1)).toEqual([[[PEOPLE[0], PEOPLE[1], PEOPLE[2]]], [[]]]);
  });

  it('shows an error instead of the hint while a refused value is open', async () => {
    const { user } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.keyboard('{Shift>}{ArrowDown}{/Shift}');
    expect(screen.getByText(FILL_DOWN_HINT)).toBeDefined();
    // Typing edits the cursor cell and keeps the selection.
    await user.keyboard('абв{Enter}');
    expect(screen.getByRole('alert').textContent).toBe('Сумма не разобралась.');
    expect(screen.queryByText(FILL_DOWN_HINT)).toBeNull();
  });
});

describe('DataGrid clipboard', () => {
  // user-event copies only a text selection, and the grid has none: the copy event is sent as Ctrl+C sends it.
  function copyFromGrid() {
    const written = new Map<string, string>();
    const clipboardData = {
      setData: (type: string, value: string) => written.set(type, value),
      getData: () => '',
    };
    const taken = !fireEvent.copy(grid(), { clipboardData });
    return { taken, text: written.get('text/plain') };
  }

  it('copies the selection as tab-separated editable values', async () => {
    const { user } = renderGrid();
    await user.click(cell('Борисова Анна', 'Часы'));
    await user.keyboard('{Shift>}{ArrowDown}{ArrowRight}{ArrowRight}{/Shift}');
    expect(copyFromGrid()).toEqual({ taken: true, text: '120.5\t\t1000\n0\t25934\t' });
  });

  it('copies the cursor cell alone, and leaves copying to the editor while one is open', async () => {
    const { user } = renderGrid();
    expect(copyFromGrid()).toEqual({ taken: false, text: undefined });
    await user.click(cell('Григорьев Олег', 'Премия'));
    expect(copyFromGrid()).toEqual({ taken: true, text: '1500,50' });
    await user.keyboard('{Enter}');
    expect(copyFromGrid()).toEqual({ taken: false, text: undefined });
  });

  it('plans a paste from the top-left corner of a selection made upwards and applies nothing', async () => {
    const { user, onPaste } = renderGrid();
    await user.click(cell('Власов Игорь', 'Штраф'));
    await user.keyboard('{Shift>}{ArrowUp}{ArrowLeft}{/Shift}');
    await user.paste('10\t20\r\n30\tx\r\n40\t50\r\n');

    expect(onPaste).toHaveBeenCalledTimes(1);
    const plan = onPaste.mock.calls[0]?.[0];
    expect(plan?.accepted.map((v) => [v.rowIndex, v.columnId, v.value])).toEqual([
      [1, 'bonus', '10'],
      [1, 'fine', '20'],
      [2, 'bonus', '30'],
      [3, 'bonus', '40'],
      [3, 'fine', '50'],
    ]);
    expect(plan?.summary).toBe('Ляжет 5\u00A0значений, отклонено 1: Сумма не разобралась. (1).');
    expect(cell('Борисова Анна', 'Премия').textContent).toBe('');
  });

  it('claims copy and paste from the engine only while it has a cursor and no editor', async () => {
    const { user } = renderGrid();
    // Cancelling the "before" event is how a page tells the engine it handles the command on non-editable content.
    const claimed = () =>
      ['beforecopy', 'beforepaste'].map((type) => !fireEvent(grid(), new Event(type, { cancelable: true })));
    expect(claimed()).toEqual([false, false]);
    await user.click(cell('Антонов Пётр', 'Премия'));
    expect(claimed()).toEqual([true, true]);
    await user.keyboard('{Enter}');
    expect(claimed()).toEqual([false, false]);
  });

  it('ignores an empty clipboard', async () => {
    const { user, onPaste } = renderGrid();
    await user.click(cell('Антонов Пётр', 'Премия'));
    await user.paste('');
    expect(onPaste).not.toHaveBeenCalled();
  });
});
