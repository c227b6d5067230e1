import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import type { SyntheticEvent } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { ApiError } from './api-error';
import { SERVER_ADDRESS_STORAGE_KEY, setServerAddress } from './server-address';
import { ADDRESS_HELP, ADDRESS_PLACEHOLDER, ServerAddressPanel } from './server-address-panel';
import { NETWORK_ENVELOPE } from './wire';

const server = setupServer();
beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
afterEach(() => {
  server.resetHandlers();
});
afterAll(() => {
  server.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress('');
});

const DEFAULT_LINE = 'Сервер по умолчанию: http://127.0.0.1:55800';
const networkFailure = new ApiError({ ...NETWORK_ENVELOPE }, null);
const wrongPhrase = new ApiError({ code: 'invalid_credentials', message: 'Имя или фраза не подошли' }, 401);

function healthAnswers(answer: () => Response | Promise<Response>) {
  const asked = vi.fn();
  server.use(
    http.get('http://10.0.0.5:8000/api/v1/health', () => {
      asked();
      return answer();
    }),
  );
  return asked;
}

async function openPanel() {
  const user = userEvent.setup();
  await user.click(screen.getByRole('button', { name: DEFAULT_LINE }));
  return user;
}

describe('ServerAddressPanel collapsed', () => {
  const cases: { name: string; stored: string | null; line: string }[] = [
    { name: 'nothing set', stored: null, line: DEFAULT_LINE },
    {
      name: 'an address set by the person',
      stored: 'https://tarvel.example.ru',
      line: 'Сервер: https://tarvel.example.ru',
    },
  ];

  it.each(cases)('names the address in force with $name', ({ stored, line }) => {
    if (stored !== null) setServerAddress(stored);
    render(<ServerAddressPanel />);

    const button = screen.getByRole('button', { name: line });
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('textbox')).toBeNull();
  });
});

describe('ServerAddressPanel open', () => {
  it('shows the field with the address in force, its examples and help, and takes the focus', async () => {
    render(<ServerAddressPanel />);
    await openPanel();

    const field = screen.getByRole<HTMLInputElement>('textbox', { name: 'Адрес сервера' });
    expect(field.value).toBe('http://127.0.0.1:55800');
    expect(field.placeholder).toBe(ADDRESS_PLACEHOLDER);
    expect(ADDRESS_PLACEHOLDER).toMatch(/^\S+ или 192\.168\.1\.10:8000$/);
    expect(screen.getByRole('textbox', { description: ADDRESS_HELP })).toBe(field);
    expect(document.activeElement).toBe(field);
    expect(screen.getByRole('button', { name: 'Проверить и сохранить' })).toBeDefined();
    expect(screen.getByRole('button', { name: 'Свернуть' })).toBeDefined();
  });

  it('checks, then saves and says so; collapsed, it names the new address', async () => {
    let answer: (response: Response) => void = () => undefined;
    const asked = healthAnswers(
      () =>
        new Promise<Response>((resolve) => {
          answer = resolve;
        }),
    );
    render(<ServerAddressPanel />);
    const user = await openPanel();

    const field = screen.getByRole('textbox', { name: 'Адрес сервера' });
    await user.clear(field);
    await user.type(field, '10.0.0.5:8000/');
    await user.click(screen.getByRole('button', { name: 'Проверить и сохранить' }));

    // A second press while the check runs is no second check.
    await user.click(screen.getByRole('button', { name: 'Проверяем связь…' }));
    expect(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY)).toBeNull();
    answer(HttpResponse.json({ status: 'ok' }));

    expect(await screen.findByText('Адрес сохранён. Можно входить.')).toBeDefined();
    expect(screen.getByRole('status').textContent).toBe('Адрес сохранён. Можно входить.');
    expect(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY)).toBe('http://10.0.0.5:8000');
    expect(screen.getByRole<HTMLInputElement>('textbox').value).toBe('http://10.0.0.5:8000');
    expect(asked).toHaveBeenCalledTimes(1);

    await user.click(screen.getByRole('button', { name: 'Свернуть' }));
    const line = screen.getByRole('button', { name: 'Сервер: http://10.0.0.5:8000' });
    expect(document.activeElement).toBe(line);
  });

  it('refuses with the reason, stores nothing, and clears the old result when checking again', async () => {
    const asked = healthAnswers(() => HttpResponse.html('<!doctype html><title>Роутер</title>'));
    render(<ServerAddressPanel />);
    const user = await openPanel();

    const field = screen.getByRole('textbox', { name: 'Адрес сервера' });
    await user.clear(field);
    await user.type(field, '10.0.0.5:8000');
    await user.click(screen.getByRole('button', { name: 'Проверить и сохранить' }));

    const refusal = 'Не сохранила: по адресу отвечает не сервер Тарвела.';
    expect(await screen.findByText(refusal)).toBeDefined();
    expect(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY)).toBeNull();

    await user.clear(field);
    await user.click(screen.getByRole('button', { name: 'Проверить и сохранить' }));
    expect(await screen.findByText('Не сохранила: адрес пустой.')).toBeDefined();
    expect(screen.queryByText(refusal)).toBeNull();
    expect(asked).toHaveBeenCalledTimes(1);
  });

  it('checks on Enter without submitting the sign-in form around it', async () => {
    const asked = healthAnswers(() => HttpResponse.json({ status: 'ok' }));
    const signIn = vi.fn((event: SyntheticEvent) => {
      event.preventDefault();
    });
    render(
      <form onSubmit={signIn}>
        <ServerAddressPanel />
      </form>,
    );
    const user = await openPanel();

    const field = screen.getByRole('textbox', { name: 'Адрес сервера' });
    await user.clear(field);
    await user.type(field, '10.0.0.5:8000');
    await user.keyboard('{Enter}');
    expect(await screen.findByText('Адрес сохранён. Можно входить.')).toBeDefined();
    expect(signIn).not.toHaveBeenCalled();
    expect(asked).toHaveBeenCalledTimes(1);
  });
});

describe('ServerAddressPanel after a failed sign-in', () => {
  const cases: { name: string; error: unknown; opens: boolean }[] = [
    { name: 'no response at all', error: networkFailure, opens: true },
    {
      name: 'an answer that reports no response',
      error: new ApiError({ ...NETWORK_ENVELOPE }, 502),
      opens: true,
    },
    { name: 'a wrong name or phrase', error: wrongPhrase, opens: false },
    { name: 'a fault in the program', error: new TypeError('сбой'), opens: false },
    { name: 'no attempt yet', error: undefined, opens: false },
  ];

  it.each(cases)('$name: opens by itself = $opens', ({ error, opens }) => {
    render(<ServerAddressPanel lastAttemptError={error} />);
    expect(screen.queryByRole('textbox', { name: 'Адрес сервера' }) !== null).toBe(opens);
    // The sign-in screen decides where the focus goes; an automatic opening does not take it.
    expect(document.activeElement).toBe(document.body);
  });

  it('follows the person once they collapsed or opened it by hand', async () => {
    const user = userEvent.setup();
    const { rerender } = render(<ServerAddressPanel lastAttemptError={networkFailure} />);

    await user.click(screen.getByRole('button', { name: 'Свернуть' }));
    rerender(<ServerAddressPanel lastAttemptError={new ApiError({ ...NETWORK_ENVELOPE }, null)} />);
    expect(screen.queryByRole('textbox')).toBeNull();

    await user.click(screen.getByRole('button', { name: DEFAULT_LINE }));
    rerender(<ServerAddressPanel lastAttemptError={wrongPhrase} />);
    expect(screen.getByRole('textbox', { name: 'Адрес сервера' })).toBeDefined();
  });
});
