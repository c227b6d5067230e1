import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';

import { DateField } from './date-field';

// As a form holds it: the value in state, every change reported.
function Form({
  start = '',
  error,
  onValue,
}: {
  start?: string;
  error?: string;
  onValue?: (v: string) => void;
}) {
  const [value, setValue] = useState(start);
  return (
    <>
      <DateField
        id="hired"
        label="Дата приёма"
        required
        value={value}
        error={error}
        hint="Как в приказе"
        onChange={(next) => {
          setValue(next);
          onValue?.(next);
        }}
      />
      <output aria-label="значение">{value}</output>
      <button
        type="button"
        onClick={() => {
          setValue('2026-01-09');
        }}
      >
        подставить
      </button>
    </>
  );
}

const field = () => screen.getByRole('textbox', { name: /Дата приёма/ });
const value = () => screen.getByRole('status', { name: 'значение' }).textContent;

describe('DateField', () => {
  it('reads eight typed digits as day, month, year and puts the points in itself', async () => {
    const user = userEvent.setup();
    const onValue = vi.fn();
    render(<Form onValue={onValue} />);

    await user.type(field(), '05082026');

    expect(field()).toHaveProperty('value', '05.08.2026');
    expect(value()).toBe('2026-08-05');
    // An unfinished date reads as empty while the typed digits stay on screen.
    expect(onValue.mock.calls.slice(0, 7).every(([v]) => v === '')).toBe(true);
    expect(field().getAttribute('placeholder')).toBe('дд.мм.гггг');
    expect(field().getAttribute('inputmode')).toBe('numeric');
    expect(field().getAttribute('aria-invalid')).toBe('false');
  });

  it('drops a slash typed between day and month', async () => {
    const user = userEvent.setup();
    render(<Form />);
    await user.type(field(), '05/08/2026');
    expect(field()).toHaveProperty('value', '05.08.2026');
    expect(value()).toBe('2026-08-05');
  });

  it('says that the 31st of February does not exist, in place of the hint, and gives the empty value', async () => {
    const user = userEvent.setup();
    render(<Form />);
    await user.type(field(), '31022026');

    expect(field()).toHaveProperty('value', '31.02.2026');
    expect(value()).toBe('');
    expect(screen.getByText('Такой даты нет — проверьте день и месяц')).toBeDefined();
    expect(screen.queryByText('Как в приказе')).toBeNull();
    expect(field().getAttribute('aria-invalid')).toBe('true');
    expect(field().getAttribute('aria-describedby')).toBe('hired-error');
  });

  it('lets the form’s own error speak instead of its own', async () => {
    const user = userEvent.setup();
    render(<Form error="Дата приёма позже увольнения" />);
    await user.type(field(), '31022026');
    expect(screen.getByText('Дата приёма позже увольнения')).toBeDefined();
    expect(screen.queryByText('Такой даты нет — проверьте день и месяц')).toBeNull();
  });

  it('refills the shown date when the value changes from outside', async () => {
    const user = userEvent.setup();
    render(<Form start="2026-08-15" />);
    expect(field()).toHaveProperty('value', '15.08.2026');

    await user.click(screen.getByRole('button', { name: 'подставить' }));
    expect(field()).toHaveProperty('value', '09.01.2026');

    // Erasing one digit leaves the person's digits alone even though the value becomes empty.
    await user.type(field(), '{Backspace}');
    expect(field()).toHaveProperty('value', '09.01.202');
    expect(value()).toBe('');
  });
});
