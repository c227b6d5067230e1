// The window's addresses behind the gate, with a real signed-in session: which screen each address shows, for
// people with different rights, inside the workspace frame.

import { render, screen, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';
import { TEST_SERVER, userPayload } from '@/shared/auth/fake-auth-server';
import { installSession, login } from '@/shared/auth/session';
import type { UserPayload } from '@/shared/auth/types';

import { createRoutes } from './router';
import { SECTION_SCREENS, type SectionScreenProps, type SectionScreens } from './section-screens';

const network = setupServer();
beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
  setServerAddress(TEST_SERVER);
  installSession();
});
afterEach(() => {
  network.resetHandlers();
});
afterAll(() => {
  network.close();
});

type Person = Pick<UserPayload, 'roles' | 'permissions'> & { employee_id?: string | null };

const FINANCE: Person = {
  roles: ['finance'],
  permissions: [
    'core.accountable.view',
    'core.employee.view',
    'core.payroll.view',
    'core.dashboard.view',
    'hiring.blacklist.view',
  ],
};
const TIMEKEEPER: Person = {
  roles: ['timekeeper'],
  permissions: ['core.timesheet.view', 'core.employee.view'],
};
const DASHBOARD_ONLY: Person = { roles: ['deputy'], permissions: ['core.dashboard.view'] };
const NOBODY: Person = { roles: ['hr'], permissions: [] };
const GUARD: Person = { roles: ['guard'], employee_id: 'e-7', permissions: ['core.payslip.view_own'] };

// Each section shows what the route handed it, so a case reads the view and row it resolved to.
function Probe({ section, view, rowId }: SectionScreenProps) {
  return <p>Экран: {`${section.slug}/${view}/${rowId ?? '—'}`}</p>;
}

function Boom(): never {
  throw new Error('Сломалась таблица');
}

const PROBES: SectionScreens = {
  money: Probe,
  people: Probe,
  sites: Probe,
  payroll: Probe,
  cases: Probe,
  hiring: Probe,
  settings: Probe,
};

async function signedInAt(
  path: string,
  person: Person,
  options: { demo?: boolean; screens?: SectionScreens } = {},
) {
  network.use(
    http.post(`${TEST_SERVER}/api/v1/auth/login`, () =>
      HttpResponse.json({
        access_token: 'access',
        refresh_token: 'renewal',
        expires_in: 3600,
        min_app_version: '1.0.0',
        ...(options.demo === true ? { demo_banner: true } : {}),
        user: userPayload({ display_name: 'Белый Дмитрий', ...person }),
      }),
    ),
  );
  await login('someone', 'фраза');
  const router = createMemoryRouter(createRoutes(options.screens ?? PROBES), { initialEntries: [path] });
  render(<RouterProvider router={router} />);
  return router;
}

const rail = () => screen.getByRole('navigation', { name: 'Разделы' });
const railTitles = () =>
  within(rail())
    .queryAllByRole('link')
    .map((link) => link.textContent);

describe('the start redirect', () => {
  it.each([
    { who: 'finance', person: FINANCE, start: '/money/accountable' },
    { who: 'a time-keeper', person: TIMEKEEPER, start: '/payroll/timesheet' },
    { who: 'the dashboard alone', person: DASHBOARD_ONLY, start: '/payroll/summary' },
    { who: 'a guard', person: GUARD, start: '/people/employees/r/e-7' },
  ])('"/" takes $who to $start, replacing the entry', async ({ person, start }) => {
    const router = await signedInAt('/', person);
    await screen.findByText(/^Экран: /);
    expect(router.state.location.pathname).toBe(start);
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('the page itself as the address leads to the start screen too', async () => {
    const router = await signedInAt('/index.html', FINANCE);
    expect(await screen.findByText('Экран: money/accountable/—')).toBeDefined();
    expect(router.state.location.pathname).toBe('/money/accountable');
  });

  it('a person with no sections gets the frame with an empty rail and the explanation, not a loop', async () => {
    const router = await signedInAt('/', NOBODY);
    expect(screen.getByText('Разделы не назначены')).toBeDefined();
    expect(
      screen.getByText(
        'Вашей учётной записи не назначен ни один раздел. Попросите администратора выдать права и войдите заново.',
      ),
    ).toBeDefined();
    expect(railTitles()).toEqual([]);
    expect(router.state.location.pathname).toBe('/');
  });
});

describe('section addresses', () => {
  it.each([
    { path: '/money', person: FINANCE, shows: 'Экран: money/accountable/—' },
    { path: '/money/claims', person: FINANCE, shows: 'Экран: money/claims/—' },
    { path: '/people/employees/r/42', person: FINANCE, shows: 'Экран: people/employees/42' },
    { path: '/people/employees/r/a%2Fb%20c', person: FINANCE, shows: 'Экран: people/employees/a/b c' },
    { path: '/payroll', person: TIMEKEEPER, shows: 'Экран: payroll/timesheet/—' },
    { path: '/payroll', person: DASHBOARD_ONLY, shows: 'Экран: payroll/summary/—' },
    // Not in the rail without a source list, but a colleague's direct link opens.
    { path: '/cases', person: DASHBOARD_ONLY, shows: 'Экран: cases/list/—' },
    // A guard's own card opens with the own-payslip code alone.
    { path: '/people/employees/r/e-7', person: GUARD, shows: 'Экран: people/employees/e-7' },
  ])('$path opens for $person.roles', async ({ path, person, shows }) => {
    const router = await signedInAt(path, person);
    expect(await screen.findByText(shows)).toBeDefined();
    // The section's address without a view is left as it is.
    expect(router.state.location.pathname).toBe(path);
  });

  it.each([
    { path: '/nosuch', title: 'Такого раздела в системе нет' },
    { path: '/nosuch/view', title: 'Такого раздела в системе нет' },
    { path: '/money/accountable/extra', title: 'Страница не найдена' },
    { path: '/people/employees/x/42', title: 'Страница не найдена' },
    { path: '/people/employees/r/42/more', title: 'Страница не найдена' },
  ])('$path explains "$title" with a way to the start', async ({ path, title }) => {
    await signedInAt(path, FINANCE);
    expect(screen.getByText(title)).toBeDefined();
    expect(screen.getByRole('link', { name: 'На стартовый экран' }).getAttribute('href')).toBe('/');
    // The slug from the address is never shown back to the person.
    expect(document.body.textContent).not.toContain('nosuch');
    expect(rail()).toBeDefined();
  });

  it.each([
    { path: '/sites', person: FINANCE, title: 'Раздел «Объекты» не входит в ваши права' },
    { path: '/settings/general', person: FINANCE, title: 'Раздел «Настройки» не входит в ваши права' },
    { path: '/people/employees/r/e-8', person: GUARD, title: 'Раздел «Люди» не входит в ваши права' },
    { path: '/people/employees', person: GUARD, title: 'Раздел «Люди» не входит в ваши права' },
  ])('$path is refused for $person.roles', async ({ path, person, title }) => {
    await signedInAt(path, person);
    expect(screen.getByText(title)).toBeDefined();
    expect(
      screen.getByText(
        'Права выдаёт администратор системы. Если раздел нужен для работы — попросите расширить права и войдите заново.',
      ),
    ).toBeDefined();
    expect(screen.queryByText(/^Экран: /)).toBeNull();
  });
});

describe('the frame around the sections', () => {
  it('the rail shows exactly the person’s sections, each leading to that person’s default view', async () => {
    await signedInAt('/money/accountable', FINANCE);
    expect(railTitles()).toEqual(['Деньги', 'Люди', 'Расчёт', 'Дела', 'Найм']);
    const hrefs = within(rail())
      .getAllByRole('link')
      .map((link) => link.getAttribute('href'));
    expect(hrefs).toEqual([
      '/money/accountable',
      '/people/employees',
      '/payroll/sheets',
      '/cases/list',
      '/hiring/blacklist',
    ]);
    expect(within(rail()).getByRole('link', { name: 'Деньги' }).getAttribute('aria-current')).toBe('page');
  });

  it.each([
    { path: '/payroll/sheets', title: 'Расчёт — Тарвел' },
    { path: '/money', title: 'Деньги — Тарвел' },
    { path: '/sites/objects', title: 'Объекты — Тарвел' },
    { path: '/nosuch/x', title: 'Тарвел' },
  ])('the window title at $path is "$title"', async ({ path, title }) => {
    await signedInAt(path, FINANCE);
    expect(document.title).toBe(title);
  });

  it.each([
    { demo: true, shown: true },
    { demo: false, shown: false },
  ])('the demo strip with demo_banner $demo: shown $shown', async ({ demo, shown }) => {
    await signedInAt('/money', FINANCE, { demo });
    const strip = screen.queryByRole('note');
    expect(strip?.textContent ?? null).toBe(
      shown ? 'Демонстрационный стенд: фамилии и суммы выдуманы, это не данные компании' : null,
    );
  });

  it('a section that throws while drawing shows the crash screen in the section area; the rail and the strip stay', async () => {
    // React reports the caught failure on the console; the case is about what the person sees.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const router = await signedInAt('/cases/list', FINANCE, {
      demo: true,
      screens: { ...PROBES, cases: Boom },
    });
    const alert = screen.getByRole('alert');
    expect(within(alert).getByText('Экран не удалось показать')).toBeDefined();
    expect(within(alert).getByText('Что именно случилось: Сломалась таблица')).toBeDefined();
    expect(screen.getByRole('note')).toBeDefined();

    // One click on the rail leaves the broken section.
    await userEvent.click(within(rail()).getByRole('link', { name: 'Деньги' }));
    expect(await screen.findByText('Экран: money/accountable/—')).toBeDefined();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(router.state.location.pathname).toBe('/money/accountable');
  });
});

describe('the placeholder of a section not built yet', () => {
  it.each<{ path: string; person: Person; title: string; link: [string, string] | null }>([
    { path: '/hiring/blacklist', person: FINANCE, title: 'Чёрный список', link: null },
    {
      path: '/hiring/nope',
      person: FINANCE,
      title: 'Такого экрана в разделе «Найм» нет',
      link: ['Открыть «Чёрный список»', '/hiring/blacklist'],
    },
    {
      path: '/payroll/timesheet',
      person: FINANCE,
      title: '«Табель» не входит в ваши права',
      link: ['Открыть «Ведомости»', '/payroll/sheets'],
    },
    {
      path: '/payroll/debts',
      person: DASHBOARD_ONLY,
      title: '«Долги» не входит в ваши права',
      link: ['Открыть «Сводка»', '/payroll/summary'],
    },
  ])('$path shows "$title"', async ({ path, person, title, link }) => {
    await signedInAt(path, person, { screens: SECTION_SCREENS });
    if (link === null) {
      expect(await screen.findByRole('heading', { name: title, level: 1 })).toBeDefined();
      expect(screen.getByText(/ещё готовится\.$/)).toBeDefined();
    } else {
      expect(await screen.findByText(title)).toBeDefined();
      expect(screen.getByRole('link', { name: link[0] }).getAttribute('href')).toBe(link[1]);
    }
  });
});
