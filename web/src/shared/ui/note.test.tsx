import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { Note, NoteSlot } from './note';

describe('Note', () => {
  it.each([
    [
      'an info note in a panel',
      <Note tone="info">Возврат — это деньги обратно в кассу.</Note>,
      'note note--info',
    ],
    [
      'a large success note in a list, placed by its caller',
      <Note tone="success" large className="people-bulk-result">
        Возврат — это деньги обратно в кассу.
      </Note>,
      'note note--success note--large people-bulk-result',
    ],
  ])('draws %s with its icon hidden from screen readers', (_case, element, classes) => {
    const { container } = render(element);
    const note = container.firstElementChild;
    expect(note?.className).toBe(classes);
    expect(note?.querySelector('svg')?.getAttribute('aria-hidden')).toBe('true');
    expect(note?.textContent).toBe('Возврат — это деньги обратно в кассу.');
  });

  it('is a named region when labelled, and a live status when asked', () => {
    render(
      <>
        <Note tone="warning" label="Похожие люди уже есть">
          Проверьте список.
        </Note>
        <Note tone="success" role="status">
          Статус сменили у 3 человек.
        </Note>
      </>,
    );
    expect(screen.getByRole('region', { name: 'Похожие люди уже есть' }).textContent).toBe(
      'Проверьте список.',
    );
    expect(screen.getByRole('status').textContent).toBe('Статус сменили у 3 человек.');
  });
});

describe('NoteSlot', () => {
  it.each([
    ['nothing', null, ''],
    ['an empty text', '', ''],
    ['a refusal', 'Выберите юрлицо.', 'Выберите юрлицо.'],
  ])('keeps its live region in the page with %s in it', (_case, text, shown) => {
    render(<NoteSlot tone="warning" text={text} />);
    const slot = screen.getByRole('status');
    expect(slot.textContent).toBe(shown);
    expect(slot.querySelector('.note--warning') !== null).toBe(shown !== '');
  });
});
