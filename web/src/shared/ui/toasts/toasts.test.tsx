import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { изМеты, подтвердить, подтверждение } from './confirmation';
import { ToastArea } from './toast-area';
import { addToast, createToastStore, newToastId } from './toast-store';

afterEach(() => {
  vi.useRealTimers();
});

function titles(): string[] {
  const area = screen.getByRole('region', { name: 'Подтверждения' });
  return within(area)
    .queryAllByRole('listitem')
    .map((item) => item.querySelector('.toast__title')?.textContent ?? '');
}

describe('toast store', () => {
  it('keeps the five newest of six; the oldest goes at once and its timer never fires', () => {
    vi.useFakeTimers();
    const store = createToastStore();
    const closed = vi.fn();
    store.subscribe(closed);
    const ids = ['1', '2', '3', '4', '5', '6'].map((n) =>
      store.add({ title: n, duration: 1000 + Number(n) }),
    );

    expect(store.list().map((toast) => toast.title)).toEqual(['2', '3', '4', '5', '6']);
    // One timer per open toast: the pushed-out toast's timer was cancelled with it.
    expect(vi.getTimerCount()).toBe(5);
    closed.mockClear();
    vi.advanceTimersByTime(1002);
    expect(store.list().map((toast) => toast.id)).toEqual(ids.slice(2));
    expect(closed).toHaveBeenCalledTimes(1);
  });

  it.each([
    { duration: undefined, stays: 4999, gone: 5000 },
    { duration: 1200, stays: 1199, gone: 1200 },
  ])('closes by itself after its duration ($duration ms, default 5000)', ({ duration, stays, gone }) => {
    vi.useFakeTimers();
    const store = createToastStore();
    store.add({ title: 'Деньги выданы', ...(duration === undefined ? {} : { duration }) });
    vi.advanceTimersByTime(stays);
    expect(store.list()).toHaveLength(1);
    vi.advanceTimersByTime(gone - stays);
    expect(store.list()).toHaveLength(0);
  });

  it.each([0, -5])('a toast with duration %d stays until closed', (duration) => {
    vi.useFakeTimers();
    const store = createToastStore();
    const id = store.add({ title: 'Файл сохранён', duration });
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(3_600_000);
    expect(store.list()).toHaveLength(1);
    store.dismiss(id);
    expect(store.list()).toHaveLength(0);
  });

  it('dismissing or tearing down cancels the timers; an id given twice replaces its toast', () => {
    vi.useFakeTimers();
    const store = createToastStore();
    store.add({ id: 'export', title: 'Собираем файл' });
    store.add({ id: 'export', title: 'Файл сохранён', variant: 'success' });
    expect(store.list()).toEqual([
      { id: 'export', title: 'Файл сохранён', variant: 'success', duration: 5000 },
    ]);
    expect(vi.getTimerCount()).toBe(1);
    store.remove('export');
    expect(vi.getTimerCount()).toBe(0);
    store.add({ title: 'a' });
    store.add({ title: 'b' });
    store.dispose();
    expect(vi.getTimerCount()).toBe(0);
    expect(store.list()).toEqual([]);
  });

  it('makes ids of the form toast-{ms}-{five base-36 characters}', () => {
    expect(newToastId(1767225600000)).toMatch(/^toast-1767225600000-[0-9a-z]{5}$/);
  });
});

describe('изМеты', () => {
  const rule = подтверждение((_input: unknown, answer: { updated: number }) =>
    answer.updated === 0
      ? null
      : answer.updated === 1
        ? 'Статус изменён'
        : `Статус изменён у ${answer.updated}`,
  );
  it.each([
    {
      name: 'a fixed phrase',
      meta: подтверждение('Деньги выданы'),
      answer: {},
      want: { что: 'Деньги выданы' },
    },
    {
      name: 'a fixed phrase with its detail',
      meta: { other: 1, ...подтверждение('Табель закрыт', 'Правка ячеек больше не принимается') },
      answer: {},
      want: { что: 'Табель закрыт', подробность: 'Правка ячеек больше не принимается' },
    },
    { name: 'a rule, one person', meta: rule, answer: { updated: 1 }, want: { что: 'Статус изменён' } },
    { name: 'a rule, several', meta: rule, answer: { updated: 7 }, want: { что: 'Статус изменён у 7' } },
    { name: 'a rule that stays silent', meta: rule, answer: { updated: 0 }, want: null },
    { name: 'no metadata', meta: undefined, answer: {}, want: null },
    { name: 'metadata that is not a record', meta: ['подтверждение'], answer: {}, want: null },
    { name: 'no declaration', meta: { invalidates: ['money'] }, answer: {}, want: null },
    {
      name: 'an entry that is not a record',
      meta: { подтверждение: 'Деньги выданы' },
      answer: {},
      want: null,
    },
    { name: 'an empty phrase', meta: подтверждение(''), answer: {}, want: null },
    {
      name: 'a detail that is not text',
      meta: { подтверждение: { что: 'Готово', подробность: 5 } },
      answer: {},
      want: { что: 'Готово' },
    },
  ])('$name', ({ meta, answer, want }) => {
    expect(изМеты(meta, {}, answer)).toEqual(want);
  });

  it('hands the command’s input and answer to the rule', () => {
    const seen = vi.fn(() => 'Ведомость создана');
    expect(изМеты(подтверждение(seen), { period: '2026-08' }, { created: 1 })).toEqual({
      что: 'Ведомость создана',
    });
    expect(seen).toHaveBeenCalledWith({ period: '2026-08' }, { created: 1 });
  });
});

describe('ToastArea', () => {
  it('shows confirmations as success toasts only while it is mounted', () => {
    // Before the area exists: dropped without an error.
    expect(() => {
      подтвердить({ что: 'Деньги выданы' });
    }).not.toThrow();
    expect(addToast({ title: 'никуда' })).toBeNull();

    const { unmount } = render(<ToastArea />);
    expect(titles()).toEqual([]);
    act(() => {
      подтвердить({ что: 'Ведомость утверждена: деньги проведены', подробность: 'Выплаты можно отмечать' });
    });
    const toast = screen.getByRole('listitem');
    expect(toast.classList.contains('toast--success')).toBe(true);
    expect(toast.textContent).toBe('Ведомость утверждена: деньги проведеныВыплаты можно отмечать');

    unmount();
    expect(() => {
      подтвердить({ что: 'Ведомость закрыта' });
    }).not.toThrow();
    expect(addToast({ title: 'никуда' })).toBeNull();
  });

  it('six confirmations in a row leave the five newest on screen', () => {
    render(<ToastArea />);
    act(() => {
      for (const n of [1, 2, 3, 4, 5, 6]) подтвердить({ что: `Строка ${n} изменена` });
    });
    expect(titles()).toEqual([2, 3, 4, 5, 6].map((n) => `Строка ${n} изменена`));
  });

  it('is a polite live region; the cross and the action close a toast', async () => {
    const user = userEvent.setup();
    const onPress = vi.fn();
    render(<ToastArea />);
    expect(screen.getByRole('region', { name: 'Подтверждения' }).getAttribute('aria-live')).toBe('polite');

    act(() => {
      addToast({ title: 'Файл сохранён', description: 'Ведомость август.xlsx', duration: 0 });
      addToast({ title: 'Выплата отменена', action: { label: 'Показать', onPress } });
    });
    expect(titles()).toEqual(['Файл сохранён', 'Выплата отменена']);

    await user.click(screen.getByRole('button', { name: 'Показать' }));
    expect(onPress).toHaveBeenCalledTimes(1);
    expect(titles()).toEqual(['Файл сохранён']);
    await user.click(screen.getByRole('button', { name: 'Закрыть' }));
    expect(titles()).toEqual([]);
  });
});
