import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { delay, http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';
import {
  fakeAuthServer,
  TEST_SERVER,
  userPayload,
  type FakeAuthServer,
} from '@/shared/auth/fake-auth-server';
import { installSession } from '@/shared/auth/session';

import { LoginScreen } from './login-screen';

const PHRASE = 'верный-конь';
const network = setupServer();
let server: FakeAuthServer;

beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
  installSession();
});
afterAll(() => {
  network.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress(TEST_SERVER);
  server = fakeAuthServer({ finance: { password: PHRASE, user: userPayload() } });
  network.use(...server.handlers);
});
afterEach(() => {
  network.resetHandlers();
});

function showLogin(entry: string | { pathname: string; state: unknown } = '/login') {
  const router = createMemoryRouter(
    [
      { path: '/login', element: <LoginScreen /> },
      { path: '*', element: <p>экран за воротами</p> },
    ],
    { initialEntries: [entry] },
  );
  render(<RouterProvider router={router} />);
  return { router, user: userEvent.setup() };
}

const loginField = () => screen.getByRole('textbox', { name: 'Имя входа' });
const phraseField = () => screen.getByLabelText('Фраза для входа');
const submit = () => screen.getByRole('button', { name: /Войти|Проверяем имя и фразу…/ });

async function signIn(user: ReturnType<typeof userEvent.setup>, name: string, phrase: string) {
  if (name !== '') await user.type(loginField(), name);
  if (phrase !== '') await user.type(phraseField(), phrase);
  await user.click(submit());
}

describe('sign-in screen', () => {
  it('opens with every text, the name field focused and the address panel closed', () => {
    showLogin();
    expect(screen.getByRole('heading', { level: 1, name: 'Тарвел' })).toBeDefined();
    expect(screen.getByText('Войдите по имени и фразе, выданным администратором.')).toBeDefined();
    expect(document.activeElement).toBe(loginField());
    expect(loginField().getAttribute('autocomplete')).toBe('username');
    expect(phraseField().getAttribute('autocomplete')).toBe('current-password');
    expect(screen.getByRole('button', { name: /^Сервер: / })).toBeDefined();
    expect(screen.getByRole('button', { name: 'Оформление' })).toBeDefined();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('the eye button shows and hides the phrase', async () => {
    const { user } = showLogin();
    expect(phraseField().getAttribute('type')).toBe('password');
    await user.click(screen.getByRole('button', { name: 'Показать фразу' }));
    expect(phraseField().getAttribute('type')).toBe('text');
    await user.click(screen.getByRole('button', { name: 'Скрыть фразу' }));
    expect(phraseField().getAttribute('type')).toBe('password');
  });

  it.each([
    { name: '', phrase: '', messages: ['Введите имя входа', 'Введите фразу для входа'] },
    { name: '   ', phrase: PHRASE, messages: ['Введите имя входа'] },
    { name: 'finance', phrase: '', messages: ['Введите фразу для входа'] },
  ])('name "$name" and phrase "$phrase": $messages, nothing sent', async ({ name, phrase, messages }) => {
    const { user } = showLogin();
    await signIn(user, name, phrase);
    for (const message of messages) {
      expect(screen.getByText(message)).toBeDefined();
    }
    expect(screen.queryAllByText(/^Введите /)).toHaveLength(messages.length);
    expect(server.logins).toEqual([]);
  });

  it('a wrong phrase shows the server’s message and next step, and leaves the address panel closed', async () => {
    const { user } = showLogin();
    await signIn(user, 'finance', 'не та');

    const alert = await screen.findByRole('alert');
    expect(within(alert).getByText('Неверное имя входа или фраза')).toBeDefined();
    expect(
      within(alert).getByText('введите имя и фразу заново; забыли фразу — обратитесь к администратору'),
    ).toBeDefined();
    expect(screen.queryByRole('textbox', { name: 'Адрес сервера' })).toBeNull();
  });

  it('no answer from the server shows the network message and opens the address panel', async () => {
    network.use(http.post(`${TEST_SERVER}/api/v1/auth/login`, () => HttpResponse.error()));
    const { user } = showLogin();
    await signIn(user, 'finance', PHRASE);

    const alert = await screen.findByRole('alert');
    expect(within(alert).getByText('нет связи с сервером')).toBeDefined();
    expect(within(alert).getByText('проверьте сеть и повторите')).toBeDefined();
    expect(screen.getByRole('textbox', { name: 'Адрес сервера' })).toBeDefined();
  });

  it('puts the envelope’s field messages under their fields and ignores the rest', async () => {
    network.use(
      http.post(`${TEST_SERVER}/api/v1/auth/login`, () =>
        HttpResponse.json(
          {
            code: 'validation_failed',
            message: 'Проверьте поля',
            fields: { login: 'Не длиннее 200 знаков', device_kind: 'Одно из: web' },
          },
          { status: 422 },
        ),
      ),
    );
    const { user } = showLogin();
    await signIn(user, 'finance', PHRASE);

    await screen.findByRole('alert');
    const message = screen.getByText('Не длиннее 200 знаков');
    expect(loginField().getAttribute('aria-describedby')).toBe(message.id);
    expect(loginField().getAttribute('aria-invalid')).toBe('true');
    expect(screen.queryByText('Одно из: web')).toBeNull();
  });

  it('while the request runs the button says so, stays pressable, and a second press sends nothing', async () => {
    network.use(
      http.post(`${TEST_SERVER}/api/v1/auth/login`, async () => {
        server.logins.push({ login: 'held', password: '' });
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
    const { user } = showLogin();
    await signIn(user, 'finance', PHRASE);

    const button = await screen.findByRole('button', { name: 'Проверяем имя и фразу…' });
    expect(screen.getByText('Запрос уже ушёл, ждём ответ сервера.')).toBeDefined();
    expect(button.hasAttribute('disabled')).toBe(false);
    await user.click(button);
    await user.type(phraseField(), '{Enter}');
    expect(server.logins).toHaveLength(1);
  });

  it.each([
    { entry: '/login?next=%2Fpayroll%2Ftimesheet', expected: '/payroll/timesheet' },
    { entry: '/login?next=%2F%2Fevil.example', expected: '/money/accountable' },
    { entry: { pathname: '/login', state: { from: '/sites/objects?q=x' } }, expected: '/sites/objects?q=x' },
    { entry: '/login', expected: '/money/accountable' },
  ])(
    'after sign-in from $entry goes to $expected, replacing the sign-in screen',
    async ({ entry, expected }) => {
      const { router, user } = showLogin(entry);
      await signIn(user, 'finance', PHRASE);

      await screen.findByText('экран за воротами');
      const { pathname, search } = router.state.location;
      expect(`${pathname}${search}`).toBe(expected);
      expect(router.state.historyAction).toBe('REPLACE');
    },
  );
});
