import type { ReactElement } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { pushPanel } from './search';
import { SEARCH_TEXT_DELAY_MS, useSearchState, useSearchText, withFilter } from './use-search-state';

function SearchField() {
  const search = useSearchText();
  return (
    <input
      aria-label="Поиск"
      value={search.text}
      onChange={(event) => {
        search.setText(event.target.value);
      }}
      onKeyDown={(event) => {
        if (event.key === 'Enter') search.commit();
      }}
    />
  );
}

function TwoWrites() {
  const { state, update } = useSearchState();
  return (
    <>
      <output aria-label="Панелей">{state.panels.length}</output>
      <button
        type="button"
        onClick={() => {
          update((s) => withFilter(s, 'status', 'active'), { replace: true });
          update((s) => pushPanel(s, { view: 'issue', id: 'new' }));
        }}
      >
        Оба
      </button>
    </>
  );
}

function mount(element: ReactElement, at: string) {
  const router = createMemoryRouter([{ path: '*', element }], { initialEntries: [at] });
  render(<RouterProvider router={router} />);
  return router;
}

describe('useSearchText', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('writes the text after a pause in typing, replacing the history entry and keeping the path', () => {
    const router = mount(<SearchField />, '/people/employees?f.site=5');
    const field = screen.getByRole('textbox', { name: 'Поиск' });

    fireEvent.change(field, { target: { value: 'Ив' } });
    act(() => {
      vi.advanceTimersByTime(SEARCH_TEXT_DELAY_MS - 1);
    });
    fireEvent.change(field, { target: { value: 'Иван' } });
    act(() => {
      vi.advanceTimersByTime(SEARCH_TEXT_DELAY_MS - 1);
    });
    expect(router.state.location.search).toBe('?f.site=5');

    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(router.state.location.pathname).toBe('/people/employees');
    expect(router.state.location.search).toBe(`?q=${encodeURIComponent('Иван')}&f.site=5`);
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('writes at once on Enter and sends nothing more when the timer would have fired', () => {
    const router = mount(<SearchField />, '/people/employees');
    const field = screen.getByRole('textbox', { name: 'Поиск' });
    const navigate = vi.spyOn(router, 'navigate');

    fireEvent.change(field, { target: { value: 'x' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(router.state.location.search).toBe('?q=x');

    act(() => {
      vi.advanceTimersByTime(SEARCH_TEXT_DELAY_MS * 2);
    });
    expect(navigate).toHaveBeenCalledTimes(1);
  });

  it('clearing the field removes the text from the address', () => {
    const router = mount(<SearchField />, '/people/employees?q=x&tab=docs');
    const field = screen.getByRole('textbox', { name: 'Поиск' });
    expect(field).toHaveProperty('value', 'x');

    fireEvent.change(field, { target: { value: '' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(router.state.location.search).toBe('?tab=docs');
  });

  it('follows the address when it changes under the field', () => {
    const router = mount(<SearchField />, '/people/employees?q=old');
    act(() => {
      void router.navigate('/people/employees?q=new');
    });
    expect(screen.getByRole('textbox', { name: 'Поиск' })).toHaveProperty('value', 'new');
  });
});

describe('useSearchState', () => {
  it('two updates in one event build on each other', () => {
    const router = mount(<TwoWrites />, '/money/accountable');
    fireEvent.click(screen.getByRole('button', { name: 'Оба' }));
    expect(router.state.location.search).toBe('?f.status=active&p=issue:new');
    expect(router.state.historyAction).toBe('PUSH');
    expect(screen.getByRole('status', { name: 'Панелей' }).textContent).toBe('1');
  });
});
