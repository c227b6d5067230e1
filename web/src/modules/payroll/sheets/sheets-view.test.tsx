import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen, waitFor, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import type * as client from '@/shared/api/client';
import { list, makeServer, type Call } from '@/shared/api/fake-server';
import { administrativeOf, bulkFactOf, gridOf, sheetOf } from '@/shared/payroll/fixtures';
import { PAYROLL_EDITS } from '@/shared/payroll/keys';
import { BULK_MARK_TEXTS, EDIT_IN_FLIGHT, RETURN_TEXTS } from '@/shared/payroll/texts';
import type { PayrollGridOut, PayrollOut } from '@/shared/payroll/types';
import { NO_BREAK_SPACE as NBSP } from '@/shared/text/typography';

import { APPROVE_BAR_LABEL } from './components/approve-bar';
import { NO_ACCESS } from './model/texts';
import { SheetsView } from './sheets-view';

const server = vi.hoisted(() => ({
  current: null as ReturnType<typeof makeServer> | null,
  permissions: [] as string[],
}));

vi.mock('@/shared/api/client', async (original) => ({
  ...(await original<typeof client>()),
  request: (path: string, options?: client.RequestOptions) => {
    if (server.current === null) throw new Error('no server');
    return server.current.request(path, options);
  },
}));
vi.mock('@/shared/auth/use-session', () => ({ useSession: () => ({ permissions: server.permissions }) }));

const FINANCE = [
  'core.payroll.view',
  'core.payroll.edit',
  'core.payroll.submit',
  'core.payroll.approve',
  'core.payroll.mark_paid',
  'core.payroll.reverse_approval',
  'core.payout.mark_fact',
  'core.official.view',
];

const NORTH = sheetOf({ id: 'pr-1', status: 'draft', status_title: 'Черновик' });
const SOUTH = sheetOf({
  id: 'pr-2',
  site_name: 'Склад «Юг»',
  status: 'approved',
  status_title: 'Утверждена',
  number: '17',
  totals: { employees_count: 3, accrued: 0, total_payout: 0 },
});
const OFFICE = administrativeOf({ id: 'pr-admin', status: 'draft', status_title: 'Черновик' });

const AUGUST_PERIOD = {
  id: 'op-8',
  date_from: '2026-08-15',
  date_to: '2026-09-15',
  last_day: '2026-09-14',
  title: '15.08.2026 — 14.09.2026',
  payroll_year: 2026,
  payroll_month: 8,
  status: 'open',
  status_title: 'открыт',
  closed_at: null,
  closed_by_name: null,
  version: 1,
  totals: {},
  can_edit: true,
  blocked_reason: null,
};

interface Serve {
  registry?: (query: URLSearchParams) => PayrollOut[];
  /** What the server says the selection holds, when more than it sent. */
  total?: number;
  grids?: Record<string, PayrollGridOut>;
  writes?: (call: Call) => unknown;
}

/** The server: the registry by its query, the open sheets, the dictionaries; writes answered by `writes`. */
function serve({ registry = () => [OFFICE, NORTH, SOUTH], total, grids = {}, writes }: Serve = {}) {
  const fake = makeServer();
  fake.answer((call) => {
    const url = new URL(call.path, 'http://server');
    if (call.method !== 'GET') {
      if (writes === undefined) throw new Error(`unexpected ${call.method} ${call.path}`);
      return writes(call);
    }
    if (url.pathname === '/api/v1/payroll') {
      const items = registry(url.searchParams);
      return list(items, total ?? items.length);
    }
    const grid = grids[decodeURIComponent(url.pathname.replace('/api/v1/payroll/', ''))];
    if (grid !== undefined) return grid;
    if (url.pathname === '/api/v1/official/periods') return list([AUGUST_PERIOD]);
    if (url.pathname === '/api/v1/legal-entities') return list([]);
    if (url.pathname === '/api/v1/customers') return list([]);
    throw new Error(`unexpected ${call.path}`);
  });
  server.current = fake;
  return fake;
}

function show(address: string) {
  const queries = new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: Infinity }, mutations: { retry: false } },
  });
  const router = createMemoryRouter([{ path: '/payroll/sheets', element: <SheetsView /> }], {
    initialEntries: [address],
  });
  render(
    <QueryClientProvider client={queries}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  const where = () => new URLSearchParams(router.state.location.search);
  return { user: userEvent.setup(), queries, where };
}

/** The server keeps each write until the test lets it go. */
function heldWrites(answer: (call: Call) => unknown) {
  const waiting: (() => void)[] = [];
  const writes = (call: Call) =>
    new Promise((resolve) => {
      waiting.push(() => {
        resolve(answer(call));
      });
    });
  const release = () => {
    for (const go of waiting.splice(0)) go();
  };
  return { writes, waiting, release };
}

const writesOf = (fake: ReturnType<typeof makeServer>) => fake.calls.filter((call) => call.method !== 'GET');
const bar = () => screen.findByRole('region', { name: APPROVE_BAR_LABEL });

function gridAt(overrides: Parameters<typeof sheetOf>[0], employees = 12, total = 80_000_00): PayrollGridOut {
  const payroll = sheetOf({ id: 'pr-1', ...overrides });
  return gridOf({
    payroll,
    totals: { ...payroll.totals, employees_count: employees, total_payout: total },
  });
}

beforeEach(() => {
  server.current = null;
  server.permissions = FINANCE;
});

// Queries by text compare against the text with every space made ordinary, no-break ones included, so the
// sentences looked up by text use ordinary spaces; accessible names keep the screen's no-break spaces.
describe('access', () => {
  it('without the pay-sheet right shows only the refusal and asks the server nothing', () => {
    server.permissions = ['core.timesheet.view', 'core.official.view'];
    const fake = serve();
    show('/payroll/sheets?f.period=2026-08');
    expect(screen.getByText(NO_ACCESS.title)).toBeDefined();
    expect(screen.getByText(NO_ACCESS.next)).toBeDefined();
    expect(fake.calls).toEqual([]);
  });
});

describe('the registry and the address', () => {
  it('lists administrative sheets first with badges, and a row opens the sheet at the same address', async () => {
    serve({ grids: { 'pr-2': gridOf({ payroll: SOUTH, totals: SOUTH.totals }) } });
    const { user, where } = show('/payroll/sheets?f.period=2026-08&f.list=on');
    const rows = await screen.findByRole('list', { name: 'Ведомости месяца' });
    const links = within(rows).getAllByRole('link');
    expect(links.map((link) => link.querySelector('.list-row__title')?.textContent)).toEqual([
      'Аппарат управления',
      'ТЦ «Север»',
      'Склад «Юг»',
    ]);
    expect(links[2]?.textContent).toContain(`3${NBSP}человека · ещё не считали`);
    expect(links[2]?.textContent).toContain('Утверждена');
    expect(screen.getByRole('heading', { name: `3${NBSP}ведомости` })).toBeDefined();
    expect(screen.queryByText(/^Показаны первые/)).toBeNull();
    expect(screen.queryByText(/^Показаны первые/)).toBeNull();

    await user.click(within(rows).getByRole('link', { name: /^Склад «Юг»/ }));
    expect(where().get('f.sheet')).toBe('pr-2');
    expect(where().get('f.list')).toBe('on');
    expect(await screen.findByRole('heading', { name: 'Склад «Юг»' })).toBeDefined();
    // The sheet's official period is not linked, but the month has one: never shown as if it were.
    expect(screen.getByText('не связана')).toBeDefined();
  });

  it('one status: the heading says so and the rows carry no badge; a cut list says it is cut', async () => {
    serve({ registry: () => [OFFICE, NORTH], total: 70 });
    show('/payroll/sheets?f.period=2026-08');
    expect(await screen.findByRole('heading', { name: `2${NBSP}ведомости · все «Черновик»` })).toBeDefined();
    expect(document.querySelectorAll('.sheets-badge')).toHaveLength(0);
    // The server held more than it sent: the heading counts only what came, and the column says so.
    expect(
      screen.getByText(
        'Показаны первые 2 из 70. Сузьте отбор — иначе ведомость, которую вы ищете, может остаться за пределами страницы.',
      ),
    ).toBeDefined();
  });

  it('collapsing the registry writes "f.list" and names the open sheet in the toolbar', async () => {
    serve({ grids: { 'pr-2': gridOf({ payroll: SOUTH, totals: SOUTH.totals }) } });
    const { user, where } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-2');
    await bar();
    await user.click(screen.getByRole('button', { name: 'Свернуть' }));
    expect(where().get('f.list')).toBe('off');
    expect(screen.queryByRole('list', { name: 'Ведомости месяца' })).toBeNull();
    expect(screen.getByText('Склад «Юг» · Утверждена · № 17')).toBeDefined();
    await user.click(screen.getByRole('button', { name: 'Реестр' }));
    expect(where().get('f.list')).toBeNull();
    expect(await screen.findByRole('list', { name: 'Ведомости месяца' })).toBeDefined();
  });

  it('a month change drops the open sheet and closes the panels', async () => {
    serve({ grids: { 'pr-1': gridAt({ status: 'draft' }) } });
    const { user, where } = show(
      '/payroll/sheets?f.period=2026-08&f.sheet=pr-1&f.status=draft&p=sheet-person:pe-1',
    );
    await bar();
    await user.click(screen.getByRole('button', { name: 'Следующий месяц' }));
    expect(where().get('f.period')).toBe('2026-09');
    expect(where().get('f.sheet')).toBeNull();
    expect(where().get('p')).toBeNull();
    expect(where().get('f.status')).toBe('draft');
    expect(await screen.findByRole('heading', { name: /^Сентябрь 2026: / })).toBeDefined();
  });

  it('a filter change closes the panels and keeps the open sheet', async () => {
    const fake = serve({ grids: { 'pr-1': gridAt({ status: 'draft' }) } });
    const { user, where } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1&p=sheet-person:pe-1');
    await bar();
    await user.click(screen.getByRole('button', { name: 'Отборы' }));
    await user.click(screen.getByRole('combobox', { name: 'Состояние' }));
    await user.click(screen.getByRole('option', { name: 'Утверждена' }));
    expect(where().get('f.status')).toBe('approved');
    expect(where().get('f.sheet')).toBe('pr-1');
    expect(where().get('p')).toBeNull();
    await waitFor(() => {
      expect(
        fake.calls.some((call) => call.path === '/api/v1/payroll?year=2026&month=8&status=approved'),
      ).toBe(true);
    });
    expect(screen.getByRole('region', { name: APPROVE_BAR_LABEL })).toBeDefined();
    expect(fake.calls.filter((call) => call.path === '/api/v1/payroll/pr-1')).toHaveLength(1);
  });

  it('a filtered empty list offers to show all, which removes every registry filter', async () => {
    serve({ registry: (query) => (query.has('status') ? [] : [NORTH]) });
    const { user, where } = show('/payroll/sheets?f.period=2026-08&f.status=paid&f.kind=site&f.entity=le-1');
    await user.click(await screen.findByRole('button', { name: 'Показать все ведомости' }));
    expect([...where().keys()]).toEqual(['f.period']);
  });

  it('a failed refresh keeps the rows under a strip', async () => {
    let fail = false;
    serve({
      registry: () => {
        if (fail) throw new ApiError({ code: 'down', message: 'Сервер недоступен' }, 503);
        return [NORTH];
      },
    });
    const { queries } = show('/payroll/sheets?f.period=2026-08');
    await screen.findByRole('list', { name: 'Ведомости месяца' });
    fail = true;
    await act(() => queries.refetchQueries({ queryKey: ['payroll', 'registry'] }));
    expect(await screen.findByText('Свежий список не приехал, показан прошлый.')).toBeDefined();
    expect(screen.getByRole('list', { name: 'Ведомости месяца' })).toBeDefined();
  });

  it('a failed first load is the error state with its retry', async () => {
    let fail = true;
    serve({
      registry: () => {
        if (fail) throw new ApiError({ code: 'down', message: 'Сервер недоступен' }, 503);
        return [NORTH];
      },
    });
    const { user } = show('/payroll/sheets?f.period=2026-08');
    const column = await screen.findByRole('region', { name: 'Ведомости' });
    expect(
      await within(column).findByText('Не удалось загрузить: реестр ведомостей за период'),
    ).toBeDefined();
    fail = false;
    await user.click(within(column).getByRole('button', { name: 'Повторить' }));
    expect(await screen.findByRole('list', { name: 'Ведомости месяца' })).toBeDefined();
  });

  it('a month without sheets offers generation once, in the overview', async () => {
    serve({ registry: () => [] });
    const { user, where } = show('/payroll/sheets?f.period=2026-08');
    expect(await screen.findByText('За август 2026 ведомостей ещё нет')).toBeDefined();
    // One button in the whole view: the toolbar does not repeat the empty state's action.
    await user.click(screen.getByRole('button', { name: 'Создать ведомости на период' }));
    expect(where().get('p')).toBe('sheet-generate:2026-08');
  });
});

describe('the life-cycle bar', () => {
  it('refuses while a pay-sheet edit is travelling and sends nothing', async () => {
    const fake = serve({ grids: { 'pr-1': gridAt({ status: 'draft' }) } });
    const { user, queries } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    act(() => {
      void queries
        .getMutationCache()
        .build(queries, { mutationKey: PAYROLL_EDITS, mutationFn: () => new Promise(() => undefined) })
        .execute(undefined);
    });
    await user.click(within(area).getByRole('button', { name: 'Отправить на согласование' }));
    expect(await screen.findByText(EDIT_IN_FLIGHT)).toBeDefined();
    expect(writesOf(fake)).toEqual([]);
  });

  it('a second press while the step runs sends nothing and says nothing', async () => {
    const held = heldWrites(() => sheetOf({ id: 'pr-1', status: 'review', status_title: 'На согласовании' }));
    const fake = serve({ grids: { 'pr-1': gridAt({ status: 'draft', version: 5 }) }, writes: held.writes });
    const { user } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    await user.click(within(area).getByRole('button', { name: 'Отправить на согласование' }));
    const running = await within(area).findByRole('button', { name: 'Записываем…' });
    await user.click(running);
    await user.click(running);
    expect(writesOf(fake).map(({ method, path, body }) => ({ method, path, body }))).toEqual([
      { method: 'POST', path: '/api/v1/payroll/pr-1/submit', body: { version: 5 } },
    ]);
    expect(screen.queryByText('Запрос уже ушёл, ждём ответ сервера.')).toBeNull();
    act(() => {
      held.release();
    });
    // The answer decides the next step at once, before the sheet is read again: the step just taken is gone.
    expect(await within(area).findByRole('button', { name: 'Согласовать' })).toBeDefined();
    expect(within(area).queryByRole('button', { name: 'Отправить на согласование' })).toBeNull();
    expect(writesOf(fake)).toHaveLength(1);
  });

  it('the approval sends the total on screen', async () => {
    const fake = serve({
      grids: {
        'pr-1': gridAt(
          { status: 'review', status_title: 'На согласовании', second_approved_at: '2026-08-28T10:00:00Z' },
          42,
          1_284_300_00,
        ),
      },
      writes: () => sheetOf({ id: 'pr-1', status: 'approved', number: '17' }),
    });
    const { user } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    expect(within(area).getByText('Согласована, ждёт утверждения')).toBeDefined();
    expect(within(area).getByText('Суммы зафиксируются, долги спишутся на удержанное.')).toBeDefined();
    await user.click(
      within(area).getByRole('button', { name: `Утвердить: 42${NBSP}чел., 1${NBSP}284${NBSP}300,00` }),
    );
    await waitFor(() => {
      expect(writesOf(fake)).toHaveLength(1);
    });
    expect(writesOf(fake)[0]).toMatchObject({
      path: '/api/v1/payroll/pr-1/approve',
      body: { expected_total_payout: 1_284_300_00 },
    });
  });

  it('without the right says who does it, and a press refuses without sending', async () => {
    server.permissions = ['core.payroll.view'];
    const fake = serve({ grids: { 'pr-1': gridAt({ status: 'review', status_title: 'На согласовании' }) } });
    const { user } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    expect(within(area).getByText('Это делает операционное руководство.')).toBeDefined();
    await user.click(within(area).getByRole('button', { name: 'Согласовать' }));
    expect(
      await screen.findByText('Нет права на это действие: его выполняет операционное руководство.'),
    ).toBeDefined();
    expect(writesOf(fake)).toEqual([]);
    expect(screen.getByText('Кто создаёт ведомости')).toBeDefined();
    // Without the official right its period list never travels, and the field says why it is empty.
    expect(screen.getByText('вам не показывается')).toBeDefined();
    expect(fake.calls.filter((call) => call.path.startsWith('/api/v1/official'))).toEqual([]);
  });

  it('a failed step is an alert under the bar', async () => {
    serve({
      grids: { 'pr-1': gridAt({ status: 'approved', status_title: 'Утверждена', number: '17' }) },
      writes: () => {
        throw new ApiError({ code: 'stale', message: 'Ведомость изменилась: обновите экран' }, 409);
      },
    });
    const { user } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    expect(within(area).getByText('Утверждена, № 17')).toBeDefined();
    await user.click(within(area).getByRole('button', { name: /^Отметить выплату: / }));
    expect((await screen.findByRole('alert')).textContent).toContain('Ведомость изменилась: обновите экран');
  });

  it('returns to work only with a basis of ten characters, trimmed', async () => {
    const fake = serve({
      grids: { 'pr-1': gridAt({ status: 'approved', status_title: 'Утверждена' }) },
      writes: () => sheetOf({ id: 'pr-1', status: 'draft' }),
    });
    const { user } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    await user.click(within(area).getByRole('button', { name: RETURN_TEXTS.button }));
    const form = screen.getByRole('form', { name: RETURN_TEXTS.title });
    await user.type(within(form).getByRole('textbox', { name: /^Причина/ }), '  опечатка  ');
    await user.click(within(form).getByRole('button', { name: RETURN_TEXTS.button }));
    expect(within(form).getByText(RETURN_TEXTS.short)).toBeDefined();
    expect(writesOf(fake)).toEqual([]);

    await user.type(within(form).getByRole('textbox', { name: /^Причина/ }), 'в часах ');
    await user.click(within(form).getByRole('button', { name: RETURN_TEXTS.button }));
    await waitFor(() => {
      expect(screen.queryByRole('form', { name: RETURN_TEXTS.title })).toBeNull();
    });
    expect(writesOf(fake)).toMatchObject([
      { path: '/api/v1/payroll/pr-1/return-to-work', body: { basis: 'опечатка  в часах' } },
    ]);
  });

  it.each([
    [bulkFactOf({ created: 0 }), BULK_MARK_TEXTS.nothing],
    [
      bulkFactOf({ created: 2, total_amount: 150_000_00 }),
      'Отмечено выплаченными 2 человека на 150 000,00. Кому перевели не всё — поправьте построчно, в панели человека.',
    ],
  ])('marks the whole sheet paid and says what it did: %#', async (answer, line) => {
    const fake = serve({
      grids: { 'pr-1': gridAt({ status: 'paid', status_title: 'Выплачена' }) },
      writes: () => answer,
    });
    const { user } = show('/payroll/sheets?f.period=2026-08&f.sheet=pr-1');
    const area = await bar();
    await user.click(within(area).getByRole('button', { name: BULK_MARK_TEXTS.button }));
    expect(await screen.findByText(line)).toBeDefined();
    expect(writesOf(fake)).toMatchObject([
      { path: '/api/v1/payouts/facts/bulk', body: { payroll_id: 'pr-1' } },
    ]);
  });
});
