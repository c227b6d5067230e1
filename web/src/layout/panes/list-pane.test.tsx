import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';

import { tabArrows } from './card-tabs';
import { walkStep, walkTarget, type WalkStep } from './list-keyboard';
import { ListPane } from './list-pane';
import { ListRow } from './list-row';
import { drawnIndices, VirtualRows } from './virtual-rows';

describe('walk rules', () => {
  it.each([
    { key: 'ArrowDown', want: 1 },
    { key: 'ArrowUp', want: -1 },
    { key: 'Home', want: 'first' },
    { key: 'End', want: 'last' },
    { key: 'PageDown', want: 'page-down' },
    { key: 'PageUp', want: 'page-up' },
    { key: 'Enter', want: null },
    { key: 'ArrowDown', altKey: true, want: null },
    { key: 'ArrowUp', metaKey: true, want: null },
    { key: 'End', ctrlKey: true, want: null },
  ])('%o', ({ want, ...key }) => {
    expect(walkStep({ altKey: false, metaKey: false, ctrlKey: false, ...key })).toBe(want);
  });

  it.each<{ name: string; count: number; current: number; step: WalkStep; want: number | null }>([
    { name: 'down from the middle', count: 5, current: 2, step: 1, want: 3 },
    { name: 'up from the middle', count: 5, current: 2, step: -1, want: 1 },
    { name: 'down on the last row stands still', count: 5, current: 4, step: 1, want: null },
    { name: 'up on the first row stands still', count: 5, current: 0, step: -1, want: null },
    { name: 'down with no current row starts at the first', count: 5, current: -1, step: 1, want: 0 },
    { name: 'up with no current row starts at the last', count: 5, current: -1, step: -1, want: 4 },
    { name: 'home', count: 5, current: 3, step: 'first', want: 0 },
    { name: 'end', count: 5, current: 1, step: 'last', want: 4 },
    { name: 'an empty list', count: 0, current: -1, step: 'last', want: null },
  ])('$name', ({ count, current, step, want }) => {
    expect(walkTarget(count, current, step)).toBe(want);
  });

  it.each<{ name: string; current: number; step: WalkStep; want: number | null }>([
    { name: 'page down from the middle', current: 40, step: 'page-down', want: 50 },
    { name: 'page up from the middle', current: 40, step: 'page-up', want: 30 },
    { name: 'page down near the end stops on the last row', current: 95, step: 'page-down', want: 99 },
    { name: 'page down on the last row stands still', current: 99, step: 'page-down', want: null },
    { name: 'page up near the start stops on the first row', current: 4, step: 'page-up', want: 0 },
    { name: 'page up on the first row stands still', current: 0, step: 'page-up', want: null },
    { name: 'page down with no current row starts at the first', current: -1, step: 'page-down', want: 0 },
    { name: 'page up with no current row starts at the last', current: -1, step: 'page-up', want: 99 },
  ])('$name (100 rows, 10 a page)', ({ current, step, want }) => {
    expect(walkTarget(100, current, step, 10)).toBe(want);
  });
});

interface Person {
  id: string;
  name: string;
}

const PEOPLE: Person[] = [
  { id: 'a', name: 'Абрамов' },
  { id: 'b', name: 'Борисов' },
  { id: 'c', name: 'Васильев' },
];

function Registry({ rows, selected, filters }: { rows: Person[]; selected?: string; filters?: ReactNode }) {
  return (
    <MemoryRouter>
      <ListPane
        caption={`${rows.length} человек`}
        width="имена"
        search={<input aria-label="Поиск человека" />}
        filters={filters}
        appliedFilters={['статус', 'регион']}
      >
        <a href="/sites/customers?p=new-customer:new">Новый заказчик</a>
        {rows.map((row) => (
          <ListRow
            key={row.id}
            to={`/people/employees/r/${row.id}`}
            selected={row.id === selected}
            title={row.name}
            subtitle="охранник"
          />
        ))}
      </ListPane>
    </MemoryRouter>
  );
}

function focusedName(): string | null {
  return document.activeElement?.querySelector('.list-row__title')?.textContent ?? null;
}

function press(key: string, target: Element | null = document.activeElement): boolean {
  let consumed = false;
  act(() => {
    // fireEvent returns false when the key was consumed (its default prevented).
    consumed = !fireEvent.keyDown(target ?? document.body, { key });
  });
  return consumed;
}

describe('the keyboard walk in a list pane', () => {
  it('starts from the search field: Up goes to the last row, Down to the first', () => {
    render(<Registry rows={PEOPLE} />);
    const search = screen.getByRole('textbox', { name: 'Поиск человека' });
    search.focus();
    expect(press('ArrowUp')).toBe(true);
    expect(focusedName()).toBe('Васильев');
    search.focus();
    expect(press('ArrowDown')).toBe(true);
    expect(focusedName()).toBe('Абрамов');
  });

  it('stands still at either edge and leaves the key alone; Home and End go to the ends', () => {
    render(<Registry rows={PEOPLE} />);
    const search = screen.getByRole('textbox', { name: 'Поиск человека' });
    press('End', search);
    expect(focusedName()).toBe('Васильев');
    expect(press('ArrowDown')).toBe(false);
    expect(focusedName()).toBe('Васильев');
    press('Home');
    expect(focusedName()).toBe('Абрамов');
    expect(press('ArrowUp')).toBe(false);
    expect(focusedName()).toBe('Абрамов');
    // The other link of the pane is not a row.
    expect(press('ArrowDown')).toBe(true);
    expect(focusedName()).toBe('Борисов');
  });

  it('coming back from a card, Down gives the neighbour of the open row', () => {
    render(<Registry rows={PEOPLE} selected="b" />);
    press('ArrowDown', screen.getByRole('textbox', { name: 'Поиск человека' }));
    expect(focusedName()).toBe('Васильев');
  });

  it('keeps its place when the rows reload', () => {
    const { rerender } = render(<Registry rows={PEOPLE} selected="a" />);
    press('ArrowDown', screen.getByRole('textbox', { name: 'Поиск человека' }));
    expect(focusedName()).toBe('Борисов');
    // A fresh answer: new objects, one more person at the top.
    const fresh = [{ id: 'z', name: 'Агеев' }, ...PEOPLE.map((person) => ({ ...person }))];
    rerender(<Registry rows={fresh} selected="a" />);
    expect(focusedName()).toBe('Борисов');
    press('ArrowDown');
    expect(focusedName()).toBe('Васильев');
  });

  it('an empty list leaves the key alone', () => {
    render(<Registry rows={[]} />);
    const search = screen.getByRole('textbox', { name: 'Поиск человека' });
    expect(press('ArrowDown', search)).toBe(false);
    expect(document.activeElement).toBe(document.body);
  });

  it('keys inside a control with arrows of its own, or with a modifier, are left alone', async () => {
    const user = userEvent.setup();
    render(
      <Registry
        rows={PEOPLE}
        filters={
          <div role="listbox" aria-label="Статус">
            <div role="option" aria-selected="false" tabIndex={0}>
              Работает
            </div>
          </div>
        }
      />,
    );
    await user.click(screen.getByRole('button', { name: 'Отбор: статус, регион' }));
    expect(press('ArrowDown', screen.getByRole('option', { name: 'Работает' }))).toBe(false);
    const search = screen.getByRole('textbox', { name: 'Поиск человека' });
    let consumed = true;
    act(() => {
      consumed = !fireEvent.keyDown(search, { key: 'ArrowDown', altKey: true });
    });
    expect(consumed).toBe(false);
    expect(focusedName()).toBeNull();
  });
});

describe('ListPane', () => {
  it('names the applied filters on the closed drawer; the drawer opens in place', async () => {
    const user = userEvent.setup();
    render(
      <Registry
        rows={PEOPLE}
        filters={
          <label>
            Регион <input />
          </label>
        }
      />,
    );
    const toggle = screen.getByRole('button', { name: 'Отбор: статус, регион' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('textbox', { name: 'Регион' })).toBeNull();
    await user.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getByRole('textbox', { name: 'Регион' })).toBeTruthy();
  });

  it('marks the selected row as the current item', () => {
    render(<Registry rows={PEOPLE} selected="c" />);
    const current = screen
      .getAllByRole('link')
      .filter((link) => link.getAttribute('aria-current') === 'true');
    expect(current.map((link) => link.textContent)).toEqual(['Васильевохранник']);
  });
});

const MANY = Array.from({ length: 5_000 }, (_, index) => ({
  id: `p${String(index)}`,
  name: `Сотрудник ${String(index + 1)}`,
}));

function LongRegistry({ rows, selected }: { rows: Person[]; selected?: string }) {
  return (
    <MemoryRouter>
      <ListPane
        caption={`${rows.length} человек`}
        width="имена"
        search={<input aria-label="Поиск человека" />}
      >
        <VirtualRows
          items={rows}
          itemKey={(row) => row.id}
          currentKey={selected}
          renderItem={(row) => (
            <ListRow
              to={`/people/employees/r/${row.id}`}
              selected={row.id === selected}
              title={row.name}
              subtitle="охранник"
            />
          )}
        />
      </ListPane>
    </MemoryRouter>
  );
}

function focusedPlace(): { posinset: string | null; setsize: string | null } {
  const item = document.activeElement?.closest('[role="listitem"]');
  return {
    posinset: item?.getAttribute('aria-posinset') ?? null,
    setsize: item?.getAttribute('aria-setsize') ?? null,
  };
}

// Each case walks many steps, and each step draws rows anew; a busy machine needs more than the default limit.
describe('a list of thousands of rows', { timeout: 20_000 }, () => {
  it('keeps a screenful in the document and walks by keyboard from the first row to the last', () => {
    const { container } = render(<LongRegistry rows={MANY} />);
    const elements = () => container.querySelectorAll('*').length;
    expect(elements()).toBeLessThan(1_500);
    expect(screen.getAllByRole('listitem').length).toBeLessThan(100);

    const search = screen.getByRole('textbox', { name: 'Поиск человека' });
    press('ArrowDown', search);
    expect(focusedName()).toBe('Сотрудник 1');
    expect(focusedPlace()).toEqual({ posinset: '1', setsize: '5000' });
    // Step by step past the rows drawn at first: each next row is drawn when the walk reaches it.
    for (let step = 2; step <= 40; step += 1) {
      expect(press('ArrowDown')).toBe(true);
      expect(focusedName()).toBe(`Сотрудник ${String(step)}`);
    }
    press('End');
    expect(focusedName()).toBe('Сотрудник 5000');
    expect(focusedPlace()).toEqual({ posinset: '5000', setsize: '5000' });
    expect(press('ArrowDown')).toBe(false);
    press('ArrowUp');
    expect(focusedName()).toBe('Сотрудник 4999');
    press('PageUp');
    const paged = Number(focusedPlace().posinset);
    expect(paged).toBeLessThan(4_999);
    expect(paged).toBeGreaterThan(4_900);
    press('Home');
    expect(focusedName()).toBe('Сотрудник 1');
    expect(elements()).toBeLessThan(1_500);
  });

  it('starts the walk from the open row though it is not drawn, and keeps the focused row across a reload', () => {
    const { rerender } = render(<LongRegistry rows={MANY} selected="p3000" />);
    expect(screen.queryByText('Сотрудник 3001')).toBeNull();
    press('ArrowDown', screen.getByRole('textbox', { name: 'Поиск человека' }));
    expect(focusedName()).toBe('Сотрудник 3002');
    // A fresh answer with one more person at the top: the focus stays on the same person, one place lower.
    rerender(<LongRegistry rows={[{ id: 'new', name: 'Новичок' }, ...MANY]} selected="p3000" />);
    expect(focusedName()).toBe('Сотрудник 3002');
    expect(focusedPlace()).toEqual({ posinset: '3003', setsize: '5001' });
    press('ArrowDown');
    expect(focusedName()).toBe('Сотрудник 3003');
  });

  it.each([
    { name: 'the focused row inside the window', pinned: 5, want: [0, 1, 2, 3, 4, 5, 6] },
    { name: 'the focused row far below the window', pinned: 40, want: [0, 1, 2, 3, 4, 5, 6, 40] },
    {
      name: 'the focused row far above the window',
      pinned: 1,
      want: [1, 10, 11, 12, 13, 14, 15, 16, 17, 18],
    },
    { name: 'no focused row', pinned: -1, want: [0, 1, 2, 3, 4, 5, 6] },
  ])('draws $name', ({ pinned, want }) => {
    const range = (startIndex: number) => ({
      startIndex,
      endIndex: startIndex + 4,
      overscan: 2,
      count: 50,
    });
    expect(drawnIndices(range(pinned === 1 ? 12 : 0), pinned)).toEqual(want);
  });
});

describe('card tab arrows', () => {
  it.each([
    {
      name: 'all tabs fit',
      scrollLeft: 0,
      clientWidth: 600,
      scrollWidth: 600,
      want: { left: false, right: false },
    },
    {
      name: 'hidden on the right',
      scrollLeft: 0,
      clientWidth: 300,
      scrollWidth: 700,
      want: { left: false, right: true },
    },
    {
      name: 'in the middle',
      scrollLeft: 160,
      clientWidth: 300,
      scrollWidth: 700,
      want: { left: true, right: true },
    },
    {
      name: 'at the end',
      scrollLeft: 400,
      clientWidth: 300,
      scrollWidth: 700,
      want: { left: true, right: false },
    },
    // Fractional scroll positions: within a pixel of an end counts as the end.
    {
      name: 'a fraction short of the end',
      scrollLeft: 399.5,
      clientWidth: 300,
      scrollWidth: 700,
      want: { left: true, right: false },
    },
    {
      name: 'a fraction past the start',
      scrollLeft: 0.6,
      clientWidth: 300,
      scrollWidth: 700,
      want: { left: false, right: true },
    },
  ])('$name', ({ scrollLeft, clientWidth, scrollWidth, want }) => {
    expect(tabArrows(scrollLeft, clientWidth, scrollWidth)).toEqual(want);
  });
});
