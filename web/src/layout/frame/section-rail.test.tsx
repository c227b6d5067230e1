import { act, render, screen, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { Circle } from 'lucide-react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { userPayload } from '@/shared/auth/fake-auth-server';
import type * as session from '@/shared/auth/session';
import { getSession, logout } from '@/shared/auth/session';

import { SectionRail, type SectionIcons } from './section-rail';

vi.mock('@/shared/auth/session', async (original) => {
  const real = await original<typeof session>();
  return { ...real, logout: vi.fn(), getSession: vi.fn(real.getSession) };
});

const signOut = vi.mocked(logout);

beforeEach(() => {
  signOut.mockReset();
  // Back to the real session, which nobody signed in to.
  vi.mocked(getSession).mockReset();
});

// The rail draws whatever the app hands it; these tests read the links' names, not their drawings.
const ICONS: SectionIcons = {
  money: Circle,
  people: Circle,
  sites: Circle,
  payroll: Circle,
  cases: Circle,
  hiring: Circle,
  settings: Circle,
};

const PAYROLL_PEOPLE = ['core.employee.view', 'core.timesheet.view', 'core.dashboard.view'];

function railAt(
  path: string,
  permissions: readonly string[] = PAYROLL_PEOPLE,
  displayName: string | null = 'Белый Дмитрий',
) {
  const router = createMemoryRouter(
    [
      { path: '/login', element: <p>Экран входа</p> },
      {
        path: '*',
        element: <SectionRail displayName={displayName} permissions={permissions} icons={ICONS} />,
      },
    ],
    { initialEntries: ['/people/employees', path] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

const nav = () => screen.getByRole('navigation', { name: 'Разделы' });
const current = () =>
  within(nav())
    .getAllByRole('link')
    .filter((link) => link.getAttribute('aria-current') === 'page')
    .map((link) => link.textContent);

describe('the rail’s active entry', () => {
  it('"/payroll/timesheet" lights "Расчёт", whose entry leads to this person’s default payroll view', () => {
    railAt('/payroll/timesheet', ['core.payroll.view', 'core.timesheet.view']);
    expect(current()).toEqual(['Расчёт']);
    expect(within(nav()).getByRole('link', { name: 'Расчёт' }).getAttribute('href')).toBe('/payroll/sheets');
  });

  it.each(['/payrollx', '/payrollx/timesheet', '/'])('%s lights nothing', (path) => {
    railAt(path);
    expect(current()).toEqual([]);
  });

  it('shows the visible sections in registry order, "Дела" among them only with a source list', () => {
    railAt('/people/employees');
    expect(
      within(nav())
        .getAllByRole('link')
        .map((link) => link.textContent),
    ).toEqual(['Люди', 'Расчёт', 'Дела']);
    expect(current()).toEqual(['Люди']);
  });
});

describe('the person in the rail', () => {
  it.each([
    ['Белый Дмитрий', 'Белый Дмитрий'],
    [null, '—'],
  ])('name %s reads %s', (name, shown) => {
    railAt('/', [], name);
    expect(screen.getByText(shown)).toBeDefined();
  });
});

describe('signing out from the rail', () => {
  it('two fast clicks send one sign-out; "Выходим…" shows while it runs; then the sign-in screen replaces the entry', async () => {
    let finish: () => void = () => undefined;
    signOut.mockImplementation(
      () =>
        new Promise<void>((resolve) => {
          finish = resolve;
        }),
    );
    const router = railAt('/money/accountable');
    const button = screen.getByRole('button', { name: 'Выйти' });

    const user = userEvent.setup();
    await user.dblClick(button);
    expect(signOut).toHaveBeenCalledTimes(1);
    expect(screen.getByText('Выходим…')).toBeDefined();
    expect(router.state.location.pathname).toBe('/money/accountable');

    await act(async () => {
      finish();
      await Promise.resolve();
    });
    expect(await screen.findByText('Экран входа')).toBeDefined();
    expect(router.state.location.pathname).toBe('/login');
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('a person who signed in while the server was still being told is not sent back to sign in', async () => {
    let finish: () => void = () => undefined;
    signOut.mockImplementation(
      () =>
        new Promise<void>((resolve) => {
          finish = resolve;
        }),
    );
    const router = railAt('/money/accountable');
    await userEvent.click(screen.getByRole('button', { name: 'Выйти' }));

    // The local sign-out is over at once; the next person signs in and lands on their own screen while the
    // previous person's sign-out still waits for the server.
    vi.mocked(getSession).mockReturnValue({
      ...getSession(),
      status: 'authenticated',
      user: userPayload({ id: 'user-b' }),
    });
    await act(() => router.navigate('/payroll/timesheet'));
    await act(async () => {
      finish();
      await Promise.resolve();
    });

    expect(router.state.location.pathname).toBe('/payroll/timesheet');
  });

  it('a failing sign-out still ends on "/login"', async () => {
    signOut.mockRejectedValue(new Error('нет связи с сервером'));
    const router = railAt('/money/accountable');
    await userEvent.click(screen.getByRole('button', { name: 'Выйти' }));
    expect(await screen.findByText('Экран входа')).toBeDefined();
    expect(router.state.location.pathname).toBe('/login');
    expect(signOut).toHaveBeenCalledTimes(1);
  });
});
