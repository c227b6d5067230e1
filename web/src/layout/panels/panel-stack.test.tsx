import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it } from 'vitest';

import { registerPanel } from './panel-registry';
import { PanelStack } from './panel-stack';
import { usePanels } from './use-panels';

// Kinds of this file only: the registry is shared by the whole page.
registerPanel('test-issue', {
  title: (id) => `Выдача ${id}`,
  render: ({ id, onClose }) => (
    <div>
      <p>Форма выдачи для {id}</p>
      <button type="button" onClick={onClose}>
        Готово
      </button>
    </div>
  ),
});
registerPanel('test-return', { title: () => 'Оформить возврат', render: () => <p>Форма возврата</p> });

function Screen() {
  const { openPanel } = usePanels();
  return (
    <>
      <button
        type="button"
        onClick={() => {
          openPanel({ view: 'test-issue', id: 'p-7' });
        }}
      >
        Оформить выдачу
      </button>
      <input
        aria-label="Выбор"
        onKeyDown={(event) => {
          // A control that handles Esc itself (a drop-down closing) marks it handled.
          if (event.key === 'Escape') event.preventDefault();
        }}
      />
      <PanelStack />
    </>
  );
}

function mount(at: string) {
  const router = createMemoryRouter([{ path: '*', element: <Screen /> }], { initialEntries: [at] });
  render(<RouterProvider router={router} />);
  const address = () => `${router.state.location.pathname}${router.state.location.search}`;
  return { router, address };
}

function panelTitles(): string[] {
  return screen.queryAllByRole('region').map((panel) => panel.querySelector('h2')?.textContent ?? '');
}

function closeButtons(): HTMLElement[] {
  return screen.queryAllByRole('button', { name: 'Закрыть панель (Esc)' });
}

function pressEscape(target: Element = document.body) {
  act(() => {
    fireEvent.keyDown(target, { key: 'Escape' });
  });
}

describe('PanelStack', () => {
  it('draws nothing without panels; opening one writes it into the address as a new history entry', async () => {
    const user = userEvent.setup();
    const { router, address } = mount('/money/accountable?f.region=north');
    expect(panelTitles()).toEqual([]);
    pressEscape();
    expect(address()).toBe('/money/accountable?f.region=north');

    await user.click(screen.getByRole('button', { name: 'Оформить выдачу' }));
    expect(address()).toBe('/money/accountable?f.region=north&p=test-issue:p-7');
    const panel = screen.getByRole('region', { name: 'Выдача p-7' });
    expect(within(panel).getByText('Форма выдачи для p-7')).toBeTruthy();
    expect(panel.contains(document.activeElement)).toBe(true);

    // The content's own onClose is the same as Esc.
    await user.click(within(panel).getByRole('button', { name: 'Готово' }));
    expect(address()).toBe('/money/accountable?f.region=north');
    await act(() => router.navigate(-1));
    expect(panelTitles()).toEqual(['Выдача p-7']);
  });

  it('closing gives the keyboard back to the button that opened the panel', async () => {
    const user = userEvent.setup();
    mount('/money/accountable');
    const opener = screen.getByRole('button', { name: 'Оформить выдачу' });
    opener.focus();
    await user.keyboard('{Enter}');
    expect(screen.getByRole('region', { name: 'Выдача p-7' }).contains(document.activeElement)).toBe(true);
    await user.keyboard('{Escape}');
    expect(panelTitles()).toEqual([]);
    expect(document.activeElement).toBe(opener);
  });

  it('a reload restores the stack: all drawn bottom first, only the top one with a close button', () => {
    mount('/money/accountable?p=test-issue:p-1,test-return:p-1,test-issue:p-2');
    expect(panelTitles()).toEqual(['Выдача p-1', 'Оформить возврат', 'Выдача p-2']);
    const [top] = closeButtons();
    expect(closeButtons()).toHaveLength(1);
    expect(screen.getByRole('region', { name: 'Выдача p-2' }).contains(top ?? null)).toBe(true);
  });

  it('Esc closes the top panel, then the next; Back brings the last one closed back', async () => {
    const { router, address } = mount('/people/employees/r/5?p=test-issue:a,test-return:b,test-issue:c');
    pressEscape();
    expect(address()).toBe('/people/employees/r/5?p=test-issue:a,test-return:b');
    pressEscape();
    expect(panelTitles()).toEqual(['Выдача a']);

    await act(() => router.navigate(-1));
    expect(panelTitles()).toEqual(['Выдача a', 'Оформить возврат']);
  });

  it('an Esc that a control handled itself does not close a panel', () => {
    const { address } = mount('/money/accountable?p=test-return:1');
    pressEscape(screen.getByRole('textbox', { name: 'Выбор' }));
    expect(address()).toBe('/money/accountable?p=test-return:1');
  });

  it('a click on the dimming layer closes only the top panel; Back brings it back', async () => {
    const { router, address } = mount('/money/accountable?p=test-issue:1,test-return:2');
    const layer = document.querySelector('.panel-stack__dim');
    if (layer === null) throw new Error('нет затемнения под панелями');
    expect(layer.getAttribute('aria-hidden')).toBe('true');
    act(() => {
      fireEvent.click(layer);
    });
    expect(address()).toBe('/money/accountable?p=test-issue:1');
    await act(() => router.navigate(-1));
    expect(address()).toBe('/money/accountable?p=test-issue:1,test-return:2');
  });

  it('a kind nobody registered shows the fallback title, identifier and text, and closes like any other', async () => {
    const user = userEvent.setup();
    const { address } = mount('/hiring/candidates?p=test-unknown:7f3c');
    const panel = screen.getByRole('region', { name: 'Панель «test-unknown»' });
    expect(within(panel).getByText('7f3c')).toBeTruthy();
    expect(within(panel).getByText(/^Содержимое панели «test-unknown» появится/).textContent).toBe(
      'Содержимое панели «test-unknown» появится вместе с экранами своего раздела. Адрес уже настоящий: эта ссылка откроет ту же стопку.',
    );
    await user.click(screen.getByRole('button', { name: 'Закрыть панель (Esc)' }));
    expect(address()).toBe('/hiring/candidates');
  });

  it('redraws an open panel when its section registers the kind later', () => {
    mount('/sites/objects?p=test-late:new');
    expect(panelTitles()).toEqual(['Панель «test-late»']);
    act(() => {
      registerPanel('test-late', { title: () => 'Новый объект', render: () => <p>Форма объекта</p> });
    });
    expect(panelTitles()).toEqual(['Новый объект']);
    expect(screen.getByText('Форма объекта')).toBeTruthy();
  });

  it('the frame’s own notifications panel is registered with its title', () => {
    mount('/money/accountable?p=notifications:all');
    expect(panelTitles()).toEqual(['Уведомления']);
  });
});
