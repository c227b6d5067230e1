import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { sentKopecks, useCashAmount } from './use-cash-amount';
import { usePanelNote } from './use-panel-note';

describe('sentKopecks', () => {
  it.each([
    ['a checked amount as its kopecks', { ok: true as const, kopecks: 3_000_000 }, 3_000_000],
    [
      'a refused amount as a zero that is never sent',
      { ok: false as const, error: 'Укажите сумму выдачи.' },
      0,
    ],
  ])('sends %s', (_case, check, kopecks) => {
    expect(sentKopecks(check)).toBe(kopecks);
  });
});

describe('useCashAmount', () => {
  it('checks what was typed in the operation’s words, and a new keystroke takes the refusal away', () => {
    const { result } = renderHook(() => useCashAmount('return'));
    expect(result.current.field).toMatchObject({ label: 'Сумма', required: true, subject: 'сумма возврата' });
    expect(result.current.check()).toEqual({ ok: false, error: 'Укажите сумму возврата.' });

    act(() => {
      result.current.refuse('Укажите сумму возврата.');
    });
    expect(result.current.field.error).toBe('Укажите сумму возврата.');

    act(() => {
      result.current.field.onChange('1500,50');
    });
    expect(result.current.field).toMatchObject({ value: '1500,50', error: null });
    expect(result.current.check()).toEqual({ ok: true, kopecks: 150_050 });

    act(() => {
      result.current.clear();
    });
    expect(result.current.field.value).toBe('');
  });
});

describe('usePanelNote', () => {
  it('keeps the panel done after a success while the note goes with the next attempt', () => {
    const { result } = renderHook(() => usePanelNote());
    expect(result.current).toMatchObject({ note: null, done: false });

    act(() => {
      result.current.succeeded({ tone: 'warning', text: 'Выдано 30 000,00 ₽. Порог превышен.' });
    });
    expect(result.current).toMatchObject({
      note: { tone: 'warning', text: 'Выдано 30 000,00 ₽. Порог превышен.' },
      done: true,
    });

    act(() => {
      result.current.clear();
    });
    expect(result.current).toMatchObject({ note: null, done: true });
  });
});
