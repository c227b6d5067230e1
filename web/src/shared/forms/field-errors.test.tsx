import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import { describe, expect, it } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import type { ErrorEnvelope } from '@/shared/api/wire';

import { DateField } from './date-field';
import { placeFieldErrors, useFormErrors } from './field-errors';
import { FormError } from './form-error';
import { MoneyField } from './number-field';
import { TextField } from './text-field';

const refusal = (fields: Record<string, string>): ErrorEnvelope => ({
  code: 'validation_failed',
  message: 'Проверьте отмеченные поля',
  next_action: 'исправьте поля и отправьте снова',
  fields,
});

describe('placeFieldErrors', () => {
  const NAMES = ['full_name', 'birth_date', 'period'] as const;

  it.each([
    ['no failure', null, {}, []],
    ['a failure without fields', { code: 'x', message: 'y' }, {}, []],
    ['an exact name', refusal({ full_name: 'Укажите ФИО' }), { full_name: 'Укажите ФИО' }, []],
    [
      'a part of a compound input, to the input holding the whole',
      refusal({ 'period.year': 'Год от 2000 до 2100' }),
      { period: 'Год от 2000 до 2100' },
      [],
    ],
    [
      'two messages for one input, both kept',
      refusal({ period: 'Месяц закрыт', 'period.month': 'Месяц от 1 до 12' }),
      { period: 'Месяц закрыт Месяц от 1 до 12' },
      [],
    ],
    [
      'a name the form has no input for, kept for the form block',
      refusal({ full_name: 'Укажите ФИО', 'Idempotency-Key': 'Ключ повтора длиннее 200 знаков' }),
      { full_name: 'Укажите ФИО' },
      [{ field: 'Idempotency-Key', message: 'Ключ повтора длиннее 200 знаков' }],
    ],
  ] as const)('%s', (_, envelope, byField, unplaced) => {
    expect(placeFieldErrors(envelope, NAMES)).toEqual({ byField, unplaced });
  });
});

// A form as screens will write one: fields by wire name, the server's verdict under each.
const FIELDS = ['full_name', 'birth_date', 'amount'] as const;

function EmployeeForm({ answer }: { answer: ErrorEnvelope }) {
  const form = useRef<HTMLFormElement>(null);
  const errors = useFormErrors(FIELDS, form);
  const [name, setName] = useState('Иванов');
  const [birth, setBirth] = useState('');
  const [amount, setAmount] = useState('');
  return (
    <form
      ref={form}
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        errors.setFailure(new ApiError(answer, 422));
      }}
    >
      <FormError failure={errors.failure} unplaced={errors.unplaced} />
      <TextField
        id="full_name"
        label="ФИО"
        value={name}
        error={errors.fieldError('full_name')}
        onChange={(next) => {
          setName(next);
          errors.edited('full_name');
        }}
      />
      <DateField
        id="birth_date"
        label="Дата рождения"
        value={birth}
        error={errors.fieldError('birth_date')}
        onChange={(next) => {
          setBirth(next);
          errors.edited('birth_date');
        }}
      />
      <MoneyField
        id="amount"
        label="Оклад"
        subject="оклад"
        value={amount}
        error={errors.fieldError('amount')}
        onChange={(next) => {
          setAmount(next);
          errors.edited('amount');
        }}
      />
      <button type="submit">Сохранить</button>
    </form>
  );
}

const messageOf = (input: HTMLElement) =>
  document.getElementById(input.getAttribute('aria-describedby') ?? '')?.textContent ?? null;

describe('server field errors in a form', () => {
  it('puts each message under its own input, focuses the first, and keeps the rest in the form block', async () => {
    const user = userEvent.setup();
    render(
      <EmployeeForm
        answer={refusal({
          birth_date: 'Человеку не может быть меньше 16 лет',
          amount: 'Оклад не может быть нулевым',
          'Idempotency-Key': 'Ключ повтора длиннее 200 знаков',
        })}
      />,
    );
    await user.click(screen.getByRole('button', { name: 'Сохранить' }));

    const name = screen.getByRole('textbox', { name: 'ФИО' });
    const birth = screen.getByRole('textbox', { name: 'Дата рождения' });
    const amount = screen.getByRole('textbox', { name: 'Оклад' });
    expect(messageOf(birth)).toBe('Человеку не может быть меньше 16 лет');
    expect(messageOf(amount)).toBe('Оклад не может быть нулевым');
    expect(name.getAttribute('aria-invalid')).toBe('false');
    expect(document.activeElement).toBe(birth);

    const block = screen.getByRole('alert');
    expect(block.textContent).toContain('Проверьте отмеченные поля');
    expect(block.textContent).toContain('Ключ повтора длиннее 200 знаков');
    expect(block.textContent).not.toContain('Человеку не может быть меньше 16 лет');
  });

  it('drops an input’s message once the person changes it, and shows it again after the next refusal', async () => {
    const user = userEvent.setup();
    render(<EmployeeForm answer={refusal({ full_name: 'Такой человек уже есть' })} />);
    const submit = screen.getByRole('button', { name: 'Сохранить' });
    const name = screen.getByRole('textbox', { name: 'ФИО' });

    await user.click(submit);
    expect(messageOf(name)).toBe('Такой человек уже есть');
    await user.type(name, 'а');
    expect(name.getAttribute('aria-invalid')).toBe('false');

    await user.click(submit);
    expect(messageOf(name)).toBe('Такой человек уже есть');
  });
});
