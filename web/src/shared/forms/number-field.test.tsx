import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';

import type { MoneyParseResult } from '@/shared/money/parse';

import { DecimalField, MoneyField } from './number-field';
import type { DecimalInputResult } from './number-input';

function MoneyForm({ allowNegative = false, error }: { allowNegative?: boolean; error?: string }) {
  const [text, setText] = useState('');
  const [parsed, setParsed] = useState<MoneyParseResult | null>(null);
  return (
    <>
      <MoneyField
        id="amount"
        label="Сумма"
        subject="сумму выдачи"
        value={text}
        allowNegative={allowNegative}
        error={error}
        onChange={(next, result) => {
          setText(next);
          setParsed(result);
        }}
      />
      <output aria-label="копейки">{parsed?.ok === true ? String(parsed.kopecks) : '—'}</output>
      <button type="button">дальше</button>
    </>
  );
}

const amount = () => screen.getByRole('textbox', { name: 'Сумма' });
const kopecks = () => screen.getByRole('status', { name: 'копейки' }).textContent;

describe('MoneyField', () => {
  it.each([
    ['1 234,56', false, '123456'],
    ['1234.5', false, '123450'],
    ['-1 500', true, '-150000'],
    ['-1 500', false, '—'],
  ])('typing %j (negative allowed: %s) gives %s kopecks', async (typed, allowNegative, expected) => {
    const user = userEvent.setup();
    render(<MoneyForm allowNegative={allowNegative} />);
    await user.type(amount(), typed);
    expect(amount()).toHaveProperty('value', typed);
    expect(kopecks()).toBe(expected);
  });

  it('explains a figure it cannot read once the person leaves the field, not while typing', async () => {
    const user = userEvent.setup();
    render(<MoneyForm />);
    await user.type(amount(), '10,505');
    expect(screen.queryByText('После запятой у рублей ровно две цифры — это копейки.')).toBeNull();

    await user.click(screen.getByRole('button', { name: 'дальше' }));
    expect(screen.getByText('После запятой у рублей ровно две цифры — это копейки.')).toBeDefined();
    expect(amount().getAttribute('aria-invalid')).toBe('true');

    await user.type(amount(), '{Backspace}');
    expect(screen.queryByText('После запятой у рублей ровно две цифры — это копейки.')).toBeNull();
    expect(kopecks()).toBe('1050');
  });

  it('shows the form’s error over its own and never judges an empty field itself', async () => {
    const user = userEvent.setup();
    const { rerender } = render(<MoneyForm />);
    await user.click(amount());
    await user.click(screen.getByRole('button', { name: 'дальше' }));
    expect(amount().getAttribute('aria-invalid')).toBe('false');

    rerender(<MoneyForm error="Больше, чем на руках у человека" />);
    await user.type(amount(), 'abc');
    await user.click(screen.getByRole('button', { name: 'дальше' }));
    expect(screen.getByText('Больше, чем на руках у человека')).toBeDefined();
    expect(screen.queryByText(/пишется цифрами/)).toBeNull();
  });
});

describe('DecimalField', () => {
  it('hands over an exact decimal string and explains too many digits', async () => {
    const user = userEvent.setup();
    let last: DecimalInputResult | null = null;
    function Form() {
      const [text, setText] = useState('');
      return (
        <>
          <DecimalField
            id="hours"
            label="Часы"
            subject="число часов"
            fractionDigits={2}
            unit="ч"
            value={text}
            onChange={(next, parsed) => {
              setText(next);
              last = parsed;
            }}
          />
          <button type="button">дальше</button>
        </>
      );
    }
    render(<Form />);
    const hours = screen.getByRole('textbox', { name: 'Часы' });

    await user.type(hours, '0,1');
    expect(last).toEqual({ ok: true, value: '0.1' });
    await user.type(hours, '25');
    await user.click(screen.getByRole('button', { name: 'дальше' }));
    expect(last).toEqual({ ok: false, reason: 'too_many_fraction_digits' });
    expect(screen.getByText('После запятой не больше 2 цифр.')).toBeDefined();
  });
});
