import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import { NETWORK_ENVELOPE } from '@/shared/api/wire';

import { NO_VALUE, SelectField, type SelectOption } from './select-field';

const ONE: SelectOption[] = [{ value: 'le-1', label: 'ООО «Тарвел-Охрана»' }];
const TWO: SelectOption[] = [...ONE, { value: 'le-2', label: 'ООО «Тарвел-Север»' }];

interface FormProps {
  options?: SelectOption[];
  required?: boolean;
  noneLabel?: string;
  pending?: boolean;
  failed?: boolean;
  failedError?: unknown;
  emptyNote?: string;
}

function Form({ options = TWO, required = true, ...rest }: FormProps) {
  const [value, setValue] = useState(NO_VALUE);
  return (
    <>
      <SelectField
        id="entity"
        label="Юрлицо"
        required={required}
        value={value}
        onChange={setValue}
        options={options}
        placeholder="Выберите юрлицо"
        {...rest}
      />
      <output aria-label="значение">{value}</output>
    </>
  );
}

const control = () => screen.getByRole('combobox', { name: /Юрлицо/ });
const value = () => screen.getByRole('status', { name: 'значение' }).textContent;

describe('SelectField', () => {
  it('fills a required choice by itself when the dictionary holds exactly one option, visibly', () => {
    render(<Form options={ONE} />);
    expect(value()).toBe('le-1');
    expect(control().textContent).toContain('ООО «Тарвел-Охрана»');
  });

  it.each<[string, FormProps]>([
    ['two options', { options: TWO }],
    ['an empty choice offered', { options: ONE, noneLabel: 'Без юрлица' }],
    ['an optional field', { options: ONE, required: false }],
    ['a dictionary still loading', { options: ONE, pending: true }],
  ])('leaves the choice to the person with %s', (_, props) => {
    render(<Form {...props} />);
    expect(value()).toBe(NO_VALUE);
  });

  it('shows the placeholder for nothing chosen and lets the person choose', async () => {
    const user = userEvent.setup();
    render(<Form />);
    expect(control().textContent).toContain('Выберите юрлицо');

    await user.click(control());
    await user.click(await screen.findByRole('option', { name: 'ООО «Тарвел-Север»' }));
    expect(value()).toBe('le-2');
  });

  it('lists the empty choice first and shows it for "none"', async () => {
    const user = userEvent.setup();
    render(<Form noneLabel="Без юрлица" />);
    expect(control().textContent).toContain('Без юрлица');
    await user.click(control());
    const names = (await screen.findAllByRole('option')).map((option) => option.textContent);
    expect(names[0]).toBe('Без юрлица');
  });

  it.each([
    [
      'a refusal of rights',
      new ApiError({ code: 'forbidden', message: 'Нет права' }, 403),
      'Этот отбор вашей роли не открыт: справочник ведут те, кто отвечает за него. Обновление экрана здесь не поможет.',
    ],
    [
      'a lost connection',
      new ApiError({ ...NETWORK_ENVELOPE }, null),
      'Справочник не приехал: связь с сервером прервалась. Обновите экран.',
    ],
  ])('says why the dictionary did not arrive after %s, never that it is empty', (_, error, sentence) => {
    render(<Form failed failedError={error} emptyNote="Юрлиц пока нет" />);
    expect(control().textContent).toContain('Справочник не приехал');
    expect(control()).toHaveProperty('disabled', true);
    expect(screen.getByText(sentence).closest('[id]')?.id).toBe(control().getAttribute('aria-describedby'));
    expect(screen.queryByText('Юрлиц пока нет')).toBeNull();
  });

  it('reads "Загружаем справочник…" while the dictionary loads and explains an empty one', () => {
    const { rerender } = render(<Form pending />);
    expect(control().textContent).toContain('Загружаем справочник…');
    expect(control()).toHaveProperty('disabled', true);

    rerender(<Form options={[]} emptyNote="Юрлиц пока нет: заведите первое в настройках." />);
    expect(control()).toHaveProperty('disabled', true);
    expect(screen.getByText('Юрлиц пока нет: заведите первое в настройках.')).toBeDefined();
  });
});
