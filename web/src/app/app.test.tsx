// The start-up order, the gate and the cache across people, with the real session, cache and routes.

import { QueryClientProvider, useQuery, useQueryClient } from '@tanstack/react-query';
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import type { request as requestOfThisLoad } from '@/shared/api/client';
import type { ListResponse } from '@/shared/api/wire';

import {
  fakeAuthServer,
  TEST_SERVER,
  userPayload,
  type FakeAuthServer,
} from '@/shared/auth/fake-auth-server';
import { fakeHost, type FakeHost } from '@/shared/auth/fake-host';
import { RENEWAL_ENTRY } from '@/shared/auth/renewal-store';

import type { SectionScreens } from './section-screens';

const PHRASE = 'верный-конь';
const OTHER_SERVER = 'http://other.test';
const network = setupServer();
let server: FakeAuthServer;

beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  network.close();
});
beforeEach(() => {
  localStorage.clear();
  delete window.tarvelHost;
  server = fakeAuthServer({
    finance: { password: PHRASE, user: userPayload() },
    hr: {
      password: PHRASE,
      user: userPayload({ id: 'user-b', display_name: 'Панова Ксения', roles: ['hr'] }),
    },
  });
  server.people = { 'user-a': ['Жуков Дмитрий', 'Гаврилова Марина'], 'user-b': ['Ткаченко Екатерина'] };
  network.use(...server.handlers);
});
afterEach(() => {
  network.resetHandlers();
});

type Request = typeof requestOfThisLoad;

// A section screen that reads a list through the cache, standing in for every section: whichever screen the
// person lands on, what it shows first tells whether the cache was kept or forgotten. Built per page load,
// because each load has its own API client.
function listEverywhere(request: Request): SectionScreens {
  function PeopleList() {
    const client = useQueryClient();
    const people = useQuery({
      queryKey: ['people', 'employees'],
      queryFn: ({ signal }) =>
        request<ListResponse<{ id: string; display_name: string }>>('/api/v1/employees', { signal }),
    });
    return (
      <section>
        <button
          type="button"
          onClick={() => {
            void client.invalidateQueries({ queryKey: ['people'] });
          }}
        >
          Обновить
        </button>
        {people.data === undefined ? (
          <p>Загружаем людей…</p>
        ) : (
          <ul>
            {people.data.items.map((person) => (
              <li key={person.id}>{person.display_name}</li>
            ))}
          </ul>
        )}
      </section>
    );
  }
  return {
    money: PeopleList,
    people: PeopleList,
    sites: PeopleList,
    payroll: PeopleList,
    cases: PeopleList,
    hiring: PeopleList,
    settings: PeopleList,
  };
}

// A page load as main.tsx does it, without the theme: the session, the cache with its stored copy, the routes.
async function startPage(path: string, host?: FakeHost) {
  vi.resetModules();
  if (host !== undefined) window.tarvelHost = host;
  const session = await import('@/shared/auth/session');
  const address = await import('@/shared/api/server-address');
  const { startQueryCache } = await import('./query-cache/app-cache');
  const { createRoutes } = await import('./router');
  const { request } = await import('@/shared/api/client');
  address.setServerAddress(TEST_SERVER);
  session.installSession();
  const cache = startQueryCache();
  session.setForgetHandler(cache.forget);
  const router = createMemoryRouter(createRoutes(listEverywhere(request)), { initialEntries: [path] });
  const view = render(
    <QueryClientProvider client={cache.client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  const restored = session.restoreSession();
  return { session, address, cache, router, view, restored, user: userEvent.setup() };
}

type Page = Awaited<ReturnType<typeof startPage>>;

const where = (page: Page) => `${page.router.state.location.pathname}${page.router.state.location.search}`;

async function signInOnScreen(page: Page, login: string) {
  await page.user.type(await screen.findByRole('textbox', { name: 'Имя входа' }), login);
  await page.user.type(screen.getByLabelText('Фраза для входа'), PHRASE);
  await page.user.click(screen.getByRole('button', { name: 'Войти' }));
  await screen.findByRole('button', { name: 'Выйти' });
}

function storedCopyHolds(text: string): boolean {
  return (localStorage.getItem('tarvel.query-cache') ?? '').includes(text);
}

// The list's answers wait until the case lets them go, so whatever the screen shows meanwhile came from the cache.
function holdTheList() {
  let release: () => void = () => undefined;
  server.holdPeople = new Promise((resolve) => {
    release = resolve;
  });
  return release;
}

describe('the gate', () => {
  it('shows the waiting line while the previous session is restored, then the same address', async () => {
    const tokens = server.signedInEarlier('finance');
    const host = fakeHost({
      [RENEWAL_ENTRY]: JSON.stringify({ token: tokens.refresh_token, address: TEST_SERVER }),
    });
    const page = await startPage('/payroll/timesheet', host);

    expect(screen.getByRole('status').textContent).toBe('Открываем прошлую сессию…');
    expect(screen.queryByRole('button', { name: 'Войти' })).toBeNull();

    expect(await page.restored).toBe(true);
    expect(await screen.findByText('Белый Дмитрий')).toBeDefined();
    expect(where(page)).toBe('/payroll/timesheet');
  });

  it('without a session sends the person to sign in and brings them back to the same screen', async () => {
    const page = await startPage('/sites/objects?q=%D0%B0');
    await page.restored;
    await screen.findByRole('button', { name: 'Войти' });
    expect(where(page)).toBe('/login');

    await signInOnScreen(page, 'finance');
    expect(where(page)).toBe('/sites/objects?q=%D0%B0');
  });

  it.each([
    { who: 'the same person', login: 'finance', expected: '/sites/objects?q=%D0%B0' },
    { who: 'another person', login: 'hr', expected: '/money/accountable' },
  ])('A’s session ends on a screen; $who signs in and lands on $expected', async ({ login, expected }) => {
    const page = await startPage('/login');
    await page.restored;
    await signInOnScreen(page, 'finance');
    await act(() => page.router.navigate('/sites/objects?q=%D0%B0'));

    server.renewalOutcome = 401;
    await act(() => page.session.refreshSession());
    await screen.findByRole('button', { name: 'Войти' });
    server.renewalOutcome = 'normal';
    await signInOnScreen(page, login);

    expect(where(page)).toBe(expected);
  });

  it('the page itself as the address leads to the start route after sign-in', async () => {
    const page = await startPage('/index.html');
    await page.restored;
    await signInOnScreen(page, 'finance');
    expect(where(page)).toBe('/money/accountable');
  });

  it('with another server address in force, the person is sent to sign in there', async () => {
    network.use(
      http.get(`${OTHER_SERVER}/api/v1/employees`, () =>
        HttpResponse.json({ code: 'unauthorized', message: 'Нужно войти' }, { status: 401 }),
      ),
    );
    const page = await startPage('/login');
    await page.restored;
    await signInOnScreen(page, 'finance');

    page.address.setServerAddress(OTHER_SERVER);
    await page.user.click(screen.getByRole('button', { name: 'Обновить' }));

    await screen.findByRole('button', { name: 'Войти' });
    expect(page.session.getSession().status).toBe('authenticated');
  });
});

describe('the cache across people', () => {
  it('A signs out and B signs in: the stored copy is gone and B’s first frame has none of A’s rows', async () => {
    const page = await startPage('/login');
    await page.restored;
    await signInOnScreen(page, 'finance');
    await screen.findByText('Жуков Дмитрий');
    await vi.waitFor(() => {
      expect(storedCopyHolds('Жуков Дмитрий')).toBe(true);
    });

    await page.user.click(screen.getByRole('button', { name: 'Выйти' }));
    await screen.findByRole('button', { name: 'Войти' });
    expect(localStorage.getItem('tarvel.query-cache')).toBeNull();
    expect(where(page)).toBe('/login');

    const release = holdTheList();
    await signInOnScreen(page, 'hr');
    expect(screen.getByText('Панова Ксения')).toBeDefined();
    expect(screen.getByText('Загружаем людей…')).toBeDefined();
    expect(screen.queryByText('Жуков Дмитрий')).toBeNull();
    act(release);
    expect(await screen.findByText('Ткаченко Екатерина')).toBeDefined();
  });

  it('a server that never answers the sign-out: sign-in screen, no stored copy and no token while it is asked', async () => {
    const host = fakeHost();
    const page = await startPage('/login', host);
    await page.restored;
    await signInOnScreen(page, 'finance');
    await screen.findByText('Жуков Дмитрий');
    // The copy is written up to a second after the change; a loaded machine may take longer.
    await vi.waitFor(
      () => {
        expect(storedCopyHolds('Жуков Дмитрий')).toBe(true);
        expect(host.entries.has(RENEWAL_ENTRY)).toBe(true);
      },
      { timeout: 5_000 },
    );
    let asked = false;
    network.use(
      http.post(`${TEST_SERVER}/api/v1/auth/logout`, () => {
        asked = true;
        return new Promise<never>(() => undefined);
      }),
    );

    await page.user.click(screen.getByRole('button', { name: 'Выйти' }));

    await screen.findByRole('button', { name: 'Войти' });
    await vi.waitFor(() => {
      expect(asked).toBe(true);
    });
    expect(localStorage.getItem('tarvel.query-cache')).toBeNull();
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(false);
    expect(page.cache.client.getQueryCache().getAll()).toEqual([]);
  });

  it('A’s session expires overnight and A signs in again: A’s rows are on the first frame', async () => {
    const page = await startPage('/login');
    await page.restored;
    await signInOnScreen(page, 'finance');
    await screen.findByText('Жуков Дмитрий');

    server.expireAccessTokens();
    server.renewalOutcome = 401;
    await act(() => page.session.refreshSession());
    await screen.findByRole('button', { name: 'Войти' });

    server.renewalOutcome = 'normal';
    const release = holdTheList();
    await signInOnScreen(page, 'finance');
    expect(screen.getByText('Жуков Дмитрий')).toBeDefined();
    expect(screen.getByText('Гаврилова Марина')).toBeDefined();
    act(release);
  });

  it('after a restart the restored session shows the stored rows before the server answers', async () => {
    const host = fakeHost();
    const first = await startPage('/login', host);
    await first.restored;
    await signInOnScreen(first, 'finance');
    await screen.findByText('Жуков Дмитрий');
    // The stored copy is written after a pause of its own; a loaded machine may take seconds to get there.
    await vi.waitFor(
      () => {
        expect(storedCopyHolds('Жуков Дмитрий')).toBe(true);
        expect(host.entries.has(RENEWAL_ENTRY)).toBe(true);
      },
      { timeout: 10_000 },
    );
    first.view.unmount();

    const release = holdTheList();
    const page = await startPage('/index.html', host);
    expect(await page.restored).toBe(true);
    expect(await screen.findByText('Белый Дмитрий')).toBeDefined();
    // The start redirect moves on once drawn; the list is still held, so these rows come from the stored copy.
    expect(await screen.findByText('Жуков Дмитрий')).toBeDefined();
    expect(page.router.state.location.pathname).toBe('/money/accountable');
    act(release);
  });
});
