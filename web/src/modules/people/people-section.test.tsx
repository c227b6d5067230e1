// The people registry against a stand-in server over HTTP: how filters, the open card and the batch bar live
// with the address and the cache. What each request carries is read from the requests themselves.

import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { QueryClientProvider } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createMemoryRouter, RouterProvider, useParams } from 'react-router';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { createQueryClient, setCommandSuccessHandler } from '@/app/query-cache/query-client';
import { sectionBySlug } from '@/shared/rbac/permissions';
import { setServerAddress } from '@/shared/api/server-address';
import { TEST_SERVER, userPayload } from '@/shared/auth/fake-auth-server';
import { installSession, login } from '@/shared/auth/session';
import type { EmployeeOut, EmployeeStatus } from '@/shared/people/types';
import { изМеты } from '@/shared/ui/toasts/confirmation';

import { PeopleSection } from './people-section';

const network = setupServer();
beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
  setServerAddress(TEST_SERVER);
  installSession();
});
afterEach(() => {
  network.resetHandlers();
  setCommandSuccessHandler(null);
});
afterAll(() => {
  network.close();
});

function person(
  id: string,
  name: string,
  status: EmployeeStatus,
  extra: Partial<EmployeeOut> = {},
): EmployeeOut {
  return {
    id,
    display_name: name,
    last_name: name.split(' ')[0] ?? name,
    first_name: 'Иван',
    middle_name: null,
    personnel_no: null,
    phone_normalized: null,
    phone_extra: null,
    city: 'Пермь',
    status,
    hired_at: '2025-03-01',
    fired_at: null,
    employment_type_id: 'staff',
    employment_type_title: 'Штат',
    site_id: null,
    site_name: null,
    region: null,
    guard_category: null,
    has_debt: false,
    ticket_compensation_used: false,
    version: 1,
    ...extra,
  };
}

const PEOPLE: EmployeeOut[] = [
  person('e1', 'Абрамов Иван', 'on_shift', { site_id: 's1', site_name: 'Склад на Лесной' }),
  person('e2', 'Борисов Иван', 'sick', { has_debt: true, city: null }),
  person('e3', 'Васильев Иван', 'leave', { employment_type_id: null, employment_type_title: null }),
];

const GENERATED = '2026-08-15T10:00:00Z';

interface Server {
  /** Search parts of every registry request, in order. */
  listQueries: string[];
  bulkBodies: unknown[];
  /** Holds the next registry answers until `release` is called. */
  hold: () => void;
  release: () => void;
  /** Holds the batch answers until `releaseBulk` is called. */
  releaseBulk: () => void;
}

function serve(options: { cutTo?: number; bulkSkipped?: number } = {}): Server {
  const listQueries: string[] = [];
  const bulkBodies: unknown[] = [];
  let gate: Promise<void> | null = null;
  let open: () => void = () => undefined;
  let bulkOpen: () => void = () => undefined;
  const bulkGate = new Promise<void>((resolve) => {
    bulkOpen = resolve;
  });
  network.use(
    http.get(`${TEST_SERVER}/api/v1/employees/views`, () =>
      HttpResponse.json({
        items: [
          { employment_type_id: 'staff', title: 'Штат', count: 2 },
          { employment_type_id: null, title: 'Без типа оформления', count: 1 },
        ],
        total: 3,
        generated_at: GENERATED,
      }),
    ),
    http.post(`${TEST_SERVER}/api/v1/employees/bulk-status`, async ({ request }) => {
      const body = (await request.json()) as { employee_ids: string[] };
      bulkBodies.push(body);
      await bulkGate;
      const skipped = options.bulkSkipped ?? 0;
      return HttpResponse.json({ updated: body.employee_ids.length - skipped, skipped });
    }),
    http.get(`${TEST_SERVER}/api/v1/employees/:id/status-history`, () =>
      HttpResponse.json({ items: [], total: 0, generated_at: GENERATED }),
    ),
    http.get(`${TEST_SERVER}/api/v1/employees/:id`, ({ params }) => {
      const found = PEOPLE.find((p) => p.id === params.id);
      return found === undefined
        ? HttpResponse.json({ code: 'not_found', message: 'Сотрудник не найден' }, { status: 404 })
        : HttpResponse.json(found);
    }),
    http.get(`${TEST_SERVER}/api/v1/employees`, async ({ request }) => {
      const url = new URL(request.url);
      listQueries.push(url.search);
      if (gate !== null) await gate;
      const debt = url.searchParams.get('has_debt') === 'true';
      const rows = PEOPLE.filter((p) => !debt || p.has_debt);
      const shown = options.cutTo === undefined ? rows : rows.slice(0, options.cutTo);
      return HttpResponse.json({ items: shown, total: rows.length, generated_at: GENERATED });
    }),
    http.get(`${TEST_SERVER}/api/v1/sites`, () =>
      HttpResponse.json({ items: [], total: 0, generated_at: GENERATED }),
    ),
  );
  return {
    listQueries,
    bulkBodies,
    hold: () => {
      gate = new Promise<void>((resolve) => {
        open = resolve;
      });
    },
    release: () => {
      gate = null;
      open();
    },
    releaseBulk: () => {
      bulkOpen();
    },
  };
}

const EDITOR = ['core.employee.view', 'core.employee.edit', 'core.report.export'];

async function signIn(permissions: string[]) {
  network.use(
    http.post(`${TEST_SERVER}/api/v1/auth/login`, () =>
      HttpResponse.json({
        access_token: 'access',
        refresh_token: 'renewal',
        expires_in: 3600,
        min_app_version: '1.0.0',
        user: userPayload({ roles: ['hr'], permissions }),
      }),
    ),
  );
  await login('hr', 'фраза');
}

function Screen() {
  const { view = '', rowId } = useParams();
  const section = sectionBySlug('people');
  if (section === undefined) throw new Error('no people section');
  return <PeopleSection section={section} view={view} rowId={rowId} />;
}

function open(path: string) {
  const client = createQueryClient();
  client.setDefaultOptions({ queries: { ...client.getDefaultOptions().queries, retry: false } });
  const router = createMemoryRouter(
    [
      { path: '/people/:view', element: <Screen /> },
      { path: '/people/:view/r/:rowId', element: <Screen /> },
    ],
    { initialEntries: [path] },
  );
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return router;
}

const registry = () => screen.getByRole('region', { name: /^(\d+\sчеловека?|Люди)$/ });
const rowNames = () =>
  Array.from(registry().querySelectorAll('.list-row__title')).map((title) => title.textContent);

// Each case types and picks through real widgets; a busy machine needs more than the default five seconds.
describe('filters and the address', { timeout: 20_000 }, () => {
  it('a filter replaces the history entry, keeps the card, and the old rows stay while the new ones load', async () => {
    const user = userEvent.setup();
    await signIn(EDITOR);
    const server = serve();
    const router = open('/people/employees/r/e1?tab=history');
    await waitFor(() => {
      expect(rowNames()).toEqual(['Абрамов Иван', 'Борисов Иван', 'Васильев Иван']);
    });
    expect(screen.getByRole('heading', { name: /^3\sчеловека$/ })).toBeDefined();

    server.hold();
    await user.click(screen.getByRole('button', { name: 'Отборы' }));
    await user.click(screen.getByRole('switch', { name: 'Только с непогашенным долгом' }));

    expect(router.state.historyAction).toBe('REPLACE');
    expect(router.state.location.pathname).toBe('/people/employees/r/e1');
    expect(router.state.location.search).toBe('?f.debt=true&tab=history');
    expect(screen.getByRole('button', { name: 'Отбор: только с долгом' })).toBeDefined();
    // The previous selection's rows stay on screen until the answer for the new one arrives.
    await waitFor(() => {
      expect(server.listQueries.at(-1)).toBe('?has_debt=true');
    });
    expect(rowNames()).toEqual(['Абрамов Иван', 'Борисов Иван', 'Васильев Иван']);

    act(() => {
      server.release();
    });
    await waitFor(() => {
      expect(rowNames()).toEqual(['Борисов Иван']);
    });
    // The whole selection is asked for: never a page of it.
    expect(server.listQueries.every((query) => !/limit|offset/.test(query))).toBe(true);

    // Switching the switch off removes the filter instead of writing a false one.
    await user.click(screen.getByRole('switch', { name: 'Только с непогашенным долгом' }));
    expect(router.state.location.search).toBe('?tab=history');
  });

  it('a row keeps the search, filters and tab of the address; the composition status narrows the list', async () => {
    const user = userEvent.setup();
    await signIn(EDITOR);
    serve();
    const router = open(
      '/people/employees?q=%D0%98%D0%B2&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C&tab=documents',
    );
    const row = await within(registry()).findByRole('link', { name: /Борисов Иван/ });
    expect(row.getAttribute('href')).toBe(
      '/people/employees/r/e2?q=%D0%98%D0%B2&f.region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C&tab=documents',
    );
    expect(row.textContent).toContain('есть долг · без объекта · город не указан');

    // Nobody selected and the whole selection on hand: the composition, whose statuses are links.
    expect(screen.getByRole('heading', { name: 'Кто в выборке' })).toBeDefined();
    await user.click(screen.getByRole('link', { name: 'Больничный' }));
    expect(router.state.location.search).toContain('f.status=sick');
    expect(router.state.location.search).toContain('q=');
  });

  it('a cut selection shows how much is missing and no composition', async () => {
    await signIn(EDITOR);
    serve({ cutTo: 2 });
    open('/people/employees');
    expect(
      await screen.findByText(
        'Показаны первые 2 из 3. Сузьте отбор — иначе человек, которого вы ищете, может остаться за пределами страницы.',
      ),
    ).toBeDefined();
    expect(screen.queryByRole('heading', { name: 'Кто в реестре' })).toBeNull();
    expect(screen.getByText('Человек не выбран')).toBeDefined();
  });

  it('the view without a type keeps untyped rows and counts them by the views answer', async () => {
    await signIn(EDITOR);
    const server = serve();
    open('/people/type-none');
    await waitFor(() => {
      expect(rowNames()).toEqual(['Васильев Иван']);
    });
    expect(screen.getByRole('heading', { name: /^1\sчеловек$/ })).toBeDefined();
    expect(server.listQueries).toEqual(['']);
  });
});

describe('the batch status bar', { timeout: 20_000 }, () => {
  async function tick(user: ReturnType<typeof userEvent.setup>, name: string) {
    await user.click(screen.getByRole('checkbox', { name: `Выбрать: ${name}` }));
  }

  it('sends one batch however often it is pressed, then says the result where it stood', async () => {
    const user = userEvent.setup();
    const confirmations: unknown[] = [];
    setCommandSuccessHandler((meta, input, answer) => {
      confirmations.push(изМеты(meta, input, answer));
    });
    await signIn(EDITOR);
    const server = serve({ bulkSkipped: 1 });
    open('/people/employees');
    await within(registry()).findByRole('link', { name: /Абрамов Иван/ });
    await tick(user, 'Абрамов Иван');
    await tick(user, 'Васильев Иван');
    const bar = screen.getByRole('group', { name: 'Действия с выделенными' });
    expect(within(bar).getByText('Выделено 2 человека')).toBeDefined();

    // No status yet: nothing leaves, and the field says why.
    await user.click(within(bar).getByRole('button', { name: 'Сменить статус пачкой' }));
    expect(
      within(bar).getByText('Сначала выберите статус — иначе непонятно, на какой менять.'),
    ).toBeDefined();
    expect(server.bulkBodies).toEqual([]);

    await user.click(within(bar).getByRole('combobox', { name: 'Новый статус' }));
    const options = screen.getAllByRole('option').map((option) => option.textContent);
    expect(options).toEqual(['На вахте', 'Межвахтовый отдых', 'Резерв', 'Отпуск', 'Больничный']);
    await user.click(screen.getByRole('option', { name: 'Резерв' }));
    await user.type(within(bar).getByRole('textbox', { name: 'Основание' }), '  Приказ 12  ');

    const send = within(bar).getByRole('button', { name: 'Сменить статус пачкой' });
    await user.click(send);
    await user.click(within(bar).getByRole('button', { name: 'Меняем статус…' }));
    expect(
      within(bar).getByText('Пачка уже уехала на сервер, ждём ответ. Второй раз не отправляем.'),
    ).toBeDefined();
    await waitFor(() => {
      expect(server.bulkBodies).toHaveLength(1);
    });

    act(() => {
      server.releaseBulk();
    });
    await screen.findByText(
      'Статус сменён у 1 человек. Пропущено 1 строка: они вне вашей области видимости, менять их статус может тот, кому эти объекты назначены.',
    );
    expect(server.bulkBodies).toEqual([
      { employee_ids: ['e1', 'e3'], status: 'reserve', basis: 'Приказ 12' },
    ]);
    expect(confirmations).toEqual([{ что: 'Статус изменён' }]);
    expect(screen.queryByRole('group', { name: 'Действия с выделенными' })).toBeNull();
    expect(
      screen
        .getAllByRole('checkbox', { name: /^Выбрать: / })
        .filter((box) => (box as HTMLInputElement).checked),
    ).toEqual([]);
  });

  it('a changed filter clears the ticks', async () => {
    const user = userEvent.setup();
    await signIn(EDITOR);
    serve();
    open('/people/employees');
    await within(registry()).findByRole('link', { name: /Борисов Иван/ });
    await tick(user, 'Борисов Иван');
    expect(screen.getByRole('group', { name: 'Действия с выделенными' })).toBeDefined();

    await user.click(screen.getByRole('button', { name: 'Отборы' }));
    await user.click(screen.getByRole('switch', { name: 'Только с непогашенным долгом' }));
    expect(screen.queryByRole('group', { name: 'Действия с выделенными' })).toBeNull();
    await waitFor(() => {
      expect(rowNames()).toEqual(['Борисов Иван']);
    });
    expect(screen.getByRole<HTMLInputElement>('checkbox', { name: 'Выбрать: Борисов Иван' }).checked).toBe(
      false,
    );
  });

  it('without the right to edit there are no ticks, and "Новый сотрудник" explains instead of opening', async () => {
    const user = userEvent.setup();
    await signIn(['core.employee.view']);
    serve();
    const router = open('/people/employees');
    await within(registry()).findByRole('link', { name: /Борисов Иван/ });
    expect(screen.queryAllByRole('checkbox')).toEqual([]);
    await user.click(screen.getByRole('button', { name: 'Новый сотрудник' }));
    expect(
      screen.getByText(
        'Заводит людей кадровая служба. Вашей роли это не разрешено — попросите кадры внести человека.',
      ),
    ).toBeDefined();
    expect(router.state.location.search).toBe('');
  });
});

describe('a guard on his own record', () => {
  it('gets the card without a registry he may not read, on his payslip tab', async () => {
    await signIn(['core.payslip.view_own']);
    const server = serve();
    open('/people/employees/r/e1?tab=payslip');
    const tabs = await screen.findByRole('navigation', { name: 'Вкладки карточки' });
    expect(within(tabs).getByRole('link', { name: 'Расчётный лист' }).getAttribute('aria-current')).toBe(
      'page',
    );
    expect(screen.getByText('Расчётный лист', { selector: '.empty-state__title' })).toBeDefined();
    expect(screen.getByRole('heading', { level: 1, name: 'Реестр людей' })).toBeDefined();
    expect(screen.queryByRole('searchbox')).toBeNull();
    expect(server.listQueries).toEqual([]);
  });
});
