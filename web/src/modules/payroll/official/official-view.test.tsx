import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import type * as client from '@/shared/api/client';
import { list, makeServer, type Call } from '@/shared/api/fake-server';
import {
  closePreviewOf,
  officialGridOf,
  officialPeriodOf,
  officialRowOf,
  reopenPreviewOf,
  reviewOf,
} from '@/shared/official/fixtures';
import { PERCENT_NOT_A_NUMBER } from '@/shared/official/percent';
import { NO_CLOSE_RIGHT, NO_STATE_CHOSEN, REOPEN_BASIS_SHORT } from '@/shared/official/texts';
import type { OfficialGridOut, OfficialPeriodOut } from '@/shared/official/types';

import { CARRIED_PERCENT_REASON } from './model/columns';
import { NO_ACCESS_TITLE } from './model/permissions';
import { OfficialView } from './official-view';

const fake = vi.hoisted(() => ({
  server: null as FakeServer | null,
  permissions: [] as string[],
  locations: [] as string[],
}));

vi.mock('@/shared/api/client', async (original) => ({
  ...(await original<typeof client>()),
  request: (path: string, options?: client.RequestOptions) => server().request(path, options),
}));
type FakeServer = ReturnType<typeof makeServer>;

/** The stand-in server of the running test (made fresh before each). */
function server(): FakeServer {
  if (fake.server === null) throw new Error('no server');
  return fake.server;
}

vi.mock('@/shared/auth/use-session', () => ({ useSession: () => ({ permissions: fake.permissions }) }));

const FINANCE = [
  'core.official.view',
  'core.official.edit',
  'core.official.close_period',
  'core.official.reopen_period',
];

// jsdom lays nothing out; the grid's virtual window needs a viewport to draw rows into.
beforeEach(() => {
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(600);
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockReturnValue(1600);
  fake.server = makeServer();
  fake.locations.length = 0;
  fake.permissions = FINANCE;
});

const AUGUST = officialPeriodOf({ id: 'op-8', title: '15.08.2026 — 14.09.2026', version: 3 });
const JULY = officialPeriodOf({
  id: 'op-7',
  date_from: '2026-07-15',
  title: '15.07.2026 — 14.08.2026',
  status: 'closed',
  status_title: 'закрыт',
  payroll_month: 7,
});

const IVANOV = officialRowOf({
  id: 'r-1',
  employee_id: 'e-1',
  employee_name: 'Иванов Пётр',
  gross_official: 5_525_226,
  writ_percent: '25.00',
  state: 'check_details',
  note: 'аванс по заявлению',
  version: 7,
});
const PETROV = officialRowOf({
  id: 'r-2',
  employee_id: 'e-2',
  employee_name: 'Петров Олег',
  gross_official: 3_000_000,
  writ_percent: null,
  state: 'can_pay',
  note: null,
  version: 2,
  is_carried_in: true,
  carried_from_title: '15.07.2026 — 14.08.2026',
});

/** The server: the period list, the grid and the close preview; writes answered by `writes`. */
function serve(
  grid: OfficialGridOut,
  options: { periods?: OfficialPeriodOut[]; preview?: unknown; writes?: (call: Call) => unknown } = {},
) {
  server().answer((call) => {
    const url = new URL(call.path, 'http://server');
    if (call.method !== 'GET') {
      if (options.writes !== undefined) return options.writes(call);
      return { loaded: 1, skipped: [], grid };
    }
    if (url.pathname === '/api/v1/official/periods') return list(options.periods ?? [AUGUST, JULY]);
    if (url.pathname.endsWith('/grid')) return grid;
    if (url.pathname.endsWith('/close-preview')) return options.preview ?? closePreviewOf();
    if (url.pathname.endsWith('/reopen-preview')) return options.preview ?? reopenPreviewOf();
    throw new Error(`unexpected ${call.path}`);
  });
}

/** Renders the view at the address; every navigation it makes is recorded in `fake.locations`. */
function show(address: string) {
  const queries = new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: Infinity }, mutations: { retry: false } },
  });
  const router = createMemoryRouter([{ path: '/payroll/official', element: <OfficialView /> }], {
    initialEntries: [address],
  });
  router.subscribe((state) => {
    fake.locations.push(state.location.search);
  });
  render(
    <QueryClientProvider client={queries}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return userEvent.setup();
}

const writes = (): Call[] => server().calls.filter((call) => call.method !== 'GET');
const gridReads = () => server().calls.filter((call) => call.path.includes('/grid'));

// Queries by text compare against the text with every space made ordinary, no-break ones included, so the
// expected sentences below use ordinary spaces where the screen joins a count to its noun with a no-break one.
describe('access and the period', () => {
  it('without the view right shows only the access state and asks the server nothing', () => {
    fake.permissions = ['core.payroll.view'];
    serve(officialGridOf());
    show('/payroll/official');
    expect(screen.getByText(NO_ACCESS_TITLE)).toBeDefined();
    expect(screen.getByText('Нужен по работе — попросите администратора добавить право.')).toBeDefined();
    expect(server().calls).toEqual([]);
  });

  it.each([
    ['no period named: the most recent', '/payroll/official', '/api/v1/official/periods/op-8/grid'],
    ['the named one', '/payroll/official?f.official=op-7', '/api/v1/official/periods/op-7/grid'],
    [
      'an unknown one: the most recent',
      '/payroll/official?f.official=op-1',
      '/api/v1/official/periods/op-8/grid',
    ],
    [
      'the filter and the search go to the server',
      '/payroll/official?q=%D0%B8%D0%B2&f.state=paid',
      '/api/v1/official/periods/op-8/grid?state=paid&q=%D0%B8%D0%B2',
    ],
  ])('%s', async (_name, address, path) => {
    serve(officialGridOf({ rows: [IVANOV] }));
    show(address);
    await screen.findByRole('grid');
    expect(gridReads().map((call) => call.path)).toEqual([path]);
  });

  it('offers the first period when there is none, for those who may create one', async () => {
    serve(officialGridOf(), { periods: [] });
    show('/payroll/official');
    expect(await screen.findByText('Официальных периодов ещё нет')).toBeDefined();
    expect(
      screen.getByRole('button', { name: /^Завести период 15\.\d\d\.\d{4} — 14\.\d\d\.\d{4}$/ }),
    ).toBeDefined();
    expect(gridReads()).toEqual([]);
  });
});

describe('typing and pasting', () => {
  it('sends a typed amount as one row body that keeps percent, state, note and version', async () => {
    serve(officialGridOf({ rows: [IVANOV, PETROV] }));
    const user = show('/payroll/official');
    await user.dblClick(await screen.findByRole('gridcell', { name: 'Иванов Пётр, Полная официальная' }));
    await user.keyboard('{Control>}a{/Control}60000,5{Enter}');
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toEqual({
      method: 'PUT',
      path: '/api/v1/official/periods/op-8/rows',
      body: {
        rows: [
          {
            id: 'r-1',
            employee_id: 'e-1',
            gross_official: 6_000_050,
            writ_percent: '25.00',
            state: 'check_details',
            note: 'аванс по заявлению',
            version: 7,
          },
        ],
      },
    });
  });

  it('sends a typed percent with a point and the row version, refusing a hexadecimal one', async () => {
    serve(officialGridOf({ rows: [IVANOV] }), { writes: () => IVANOV });
    const user = show('/payroll/official');
    const cell = await screen.findByRole('gridcell', { name: 'Иванов Пётр, Процент' });
    await user.click(cell);
    await user.keyboard('0x10{Enter}');
    expect(await screen.findByText(PERCENT_NOT_A_NUMBER)).toBeDefined();
    await user.keyboard('{Escape}');
    await user.click(cell);
    await user.keyboard('12,5{Enter}');
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toEqual({
      method: 'PUT',
      path: '/api/v1/official/rows/r-1/writ',
      body: { percent: '12.5', version: 7 },
    });
  });

  it('explains the blocked percent of a carried-in row and sends nothing', async () => {
    serve(officialGridOf({ rows: [PETROV] }));
    const user = show('/payroll/official');
    await user.click(await screen.findByRole('gridcell', { name: 'Петров Олег, Процент' }));
    expect(screen.getByText(CARRIED_PERCENT_REASON)).toBeDefined();
    await user.click(screen.getByRole('button', { name: 'Убрать пояснение' }));
    expect(screen.queryByText(CARRIED_PERCENT_REASON)).toBeNull();
    expect(writes()).toEqual([]);
  });

  it('pastes a block as one request with one body per row and says what landed', async () => {
    serve(officialGridOf({ rows: [IVANOV, PETROV] }), {
      writes: () => ({
        loaded: 1,
        skipped: [
          { label: 'Петров Олег', reason: 'Строку успели изменить: обновите период и загрузите её заново.' },
        ],
        grid: officialGridOf(),
      }),
    });
    const user = show('/payroll/official');
    await user.click(await screen.findByRole('gridcell', { name: 'Иванов Пётр, Полная официальная' }));
    await user.paste('60000\t12,5\r\n45000\t\r\n');
    const strip = await screen.findByRole('region', { name: 'Вставка из буфера' });
    await user.click(within(strip).getByRole('button', { name: 'Применить' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]?.body).toEqual({
      rows: [
        {
          id: 'r-1',
          employee_id: 'e-1',
          gross_official: 6_000_000,
          writ_percent: '12.5',
          state: 'check_details',
          note: 'аванс по заявлению',
          version: 7,
        },
        // The carried-in row's percent is blocked, so only its amount lands.
        {
          id: 'r-2',
          employee_id: 'e-2',
          gross_official: 4_500_000,
          writ_percent: null,
          state: 'can_pay',
          note: null,
          version: 2,
        },
      ],
    });
    expect(
      await screen.findByText(
        'Легло строк: 1. Не легло 1: Петров Олег — Строку успели изменить: обновите период и загрузите её заново.',
      ),
    ).toBeDefined();
  });
});

describe('the filter', () => {
  it('"Показать все строки" removes the state filter and the search in one navigation', async () => {
    serve(officialGridOf({ rows: [], rows_shown: 0, rows_total: 12 }));
    const user = show('/payroll/official?q=%D1%8F&f.state=paid&f.official=op-8');
    expect(await screen.findByText('По этому отбору строк нет')).toBeDefined();
    await user.click(screen.getByRole('button', { name: 'Показать все строки' }));
    await waitFor(() => {
      expect(gridReads().at(-1)?.path).toBe('/api/v1/official/periods/op-8/grid');
    });
    expect(fake.locations).toEqual(['?f.official=op-8']);
  });

  it('says the totals are for the whole period while a filter is on', async () => {
    serve(officialGridOf({ rows: [IVANOV], rows_shown: 1, rows_total: 12 }));
    show('/payroll/official?f.state=check_details');
    expect(
      await screen.findByText('Показано 1 из 12; итоги — по всему периоду, а не по отбору'),
    ).toBeDefined();
    expect(screen.getByText('Итого по показанным строкам')).toBeDefined();
  });
});

describe('closing', () => {
  it('with blockers offers "Разобрать" instead of closing and opens the review panel', async () => {
    serve(
      officialGridOf({ rows: [IVANOV], review: reviewOf({ nothing_to_check: false, unpaid_tranches: 2 }) }),
      {
        preview: closePreviewOf({ blockers: ['2 транша заведены без даты выплаты'] }),
      },
    );
    const user = show('/payroll/official');
    await screen.findByRole('grid');
    await user.click(screen.getByRole('button', { name: 'Закрыть период' }));
    const dialog = await screen.findByRole('dialog', { name: 'Закрыть период 15.08.2026 — 14.09.2026?' });
    await within(dialog).findByText('Закрыть пока нельзя, вот почему:');
    expect(within(dialog).getByText('2 транша заведены без даты выплаты')).toBeDefined();
    expect(within(dialog).queryByRole('button', { name: 'Закрыть период' })).toBeNull();
    await user.click(within(dialog).getByRole('button', { name: 'Разобрать' }));
    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
    expect(fake.locations.at(-1)).toContain('official-review');
    expect(writes()).toEqual([]);
  });

  it('sends the version and keeps the outcome until "Закрыть окно"', async () => {
    serve(officialGridOf({ rows: [IVANOV] }), {
      writes: () => ({
        period: { ...AUGUST, status: 'closed' },
        carried_rows: 2,
        carried_total: 300_000,
        carried_people: 2,
        next_period_id: 'op-9',
        next_period_title: '15.09.2026 — 14.10.2026',
      }),
    });
    const user = show('/payroll/official');
    await screen.findByRole('grid');
    await user.click(screen.getByRole('button', { name: 'Закрыть период' }));
    const dialog = await screen.findByRole('dialog');
    await within(dialog).findByText('Строк в периоде 12, погашено полностью 9.');
    await user.click(within(dialog).getByRole('button', { name: 'Закрыть период' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toMatchObject({ path: '/api/v1/official/periods/op-8/close', body: { version: 3 } });
    expect(
      await within(dialog).findByText(
        /^Период закрыт\. Перенесено 3.000,00 по 2.строкам на 2.человек в период 15\.09\.2026 — 14\.10\.2026\.$/,
      ),
    ).toBeDefined();
    expect(
      within(dialog).getByRole('button', { name: 'Перейти в период 15.09.2026 — 14.10.2026' }),
    ).toBeDefined();
    // The outcome outlives the refetch of the period after the command.
    await waitFor(() => {
      expect(gridReads().length).toBeGreaterThan(1);
    });
    expect(screen.getByRole('dialog')).toBeDefined();
    await user.click(within(dialog).getByRole('button', { name: 'Закрыть окно' }));
    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
  });

  it('refuses without the closing right and opens nothing', async () => {
    fake.permissions = ['core.official.view', 'core.official.edit'];
    serve(officialGridOf({ rows: [IVANOV] }));
    const user = show('/payroll/official');
    await screen.findByRole('grid');
    await user.click(screen.getByRole('button', { name: 'Закрыть период' }));
    expect(screen.getByText(NO_CLOSE_RIGHT)).toBeDefined();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('states', () => {
  it("changes a row's state from its cell with the row version", async () => {
    serve(officialGridOf({ rows: [IVANOV] }), { writes: () => IVANOV });
    const user = show('/payroll/official');
    await user.click(await screen.findByRole('combobox', { name: 'Состояние строки, Иванов Пётр' }));
    await user.click(await screen.findByRole('option', { name: 'через кассу' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toEqual({
      method: 'PUT',
      path: '/api/v1/official/rows/r-1/state',
      body: { state: 'via_cashbox', version: 7 },
    });
    // The drop-down's clicks are its own: the grid's cursor did not come to the state cell.
    const cell = screen.getByRole('gridcell', { name: 'Иванов Пётр, Состояние' });
    expect(cell.getAttribute('aria-selected')).toBe('false');
  });

  it('assigns one state to the selected rows and says what it did', async () => {
    serve(officialGridOf({ rows: [IVANOV, PETROV] }), {
      writes: () => ({ changed: 2, skipped: [], grid: officialGridOf() }),
    });
    const user = show('/payroll/official');
    await user.click(await screen.findByRole('gridcell', { name: 'Иванов Пётр, Выплачено' }));
    await user.keyboard('{Shift>}{ArrowDown}{/Shift}');
    const strip = await screen.findByRole('region', { name: 'Состояние для выделенных строк' });
    expect(within(strip).getByText('Выделено 2 строки · присвоить состояние')).toBeDefined();
    await user.click(within(strip).getByRole('button', { name: 'Присвоить' }));
    expect(screen.getByText(NO_STATE_CHOSEN)).toBeDefined();
    expect(writes()).toEqual([]);
    await user.click(within(strip).getByRole('combobox', { name: 'Состояние для выделенных строк' }));
    await user.click(await screen.findByRole('option', { name: 'выплачено' }));
    await user.click(within(strip).getByRole('button', { name: 'Присвоить' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toEqual({
      method: 'POST',
      path: '/api/v1/official/periods/op-8/states',
      body: { row_ids: ['r-1', 'r-2'], state: 'paid' },
    });
    expect(await screen.findByText('Состояние «выплачено» присвоено 2 строкам.')).toBeDefined();
  });
});

describe('writ orders and new periods', () => {
  it('compares the period before and after applying writ orders', async () => {
    const after = officialGridOf({
      rows: [IVANOV, { ...PETROV, writ_percent: '50.00' as never, balance: -100 as never }],
    });
    serve(officialGridOf({ rows: [IVANOV, PETROV] }), { writes: () => after });
    const user = show('/payroll/official');
    await screen.findByRole('grid');
    await user.click(screen.getByRole('button', { name: 'Проставить проценты' }));
    expect(
      await screen.findByText(
        'Процент проставлен: строк изменилось 1. Строк с переплатой 1 — на них удержание не встаёт, разберите их вручную.',
      ),
    ).toBeDefined();
    expect(writes()).toEqual([
      { method: 'POST', path: '/api/v1/official/periods/op-8/apply-writs', body: undefined },
    ]);
  });

  it('proposes the month after the most recent period, moves it by the arrows and opens the new period', async () => {
    const created = officialPeriodOf({ id: 'op-10', title: '15.10.2026 — 14.11.2026' });
    serve(officialGridOf({ rows: [IVANOV] }), { writes: () => created });
    const user = show('/payroll/official');
    await screen.findByRole('grid');
    await user.click(screen.getByRole('button', { name: 'Завести период' }));
    const strip = screen.getByRole('region', { name: 'Заведём период' });
    expect(within(strip).getByText('15.09.2026 — 14.10.2026')).toBeDefined();
    await user.click(within(strip).getByRole('button', { name: '→' }));
    expect(within(strip).getByText('15.10.2026 — 14.11.2026')).toBeDefined();
    await user.click(within(strip).getByRole('button', { name: 'Завести' }));
    expect(await screen.findByText('Период 15.10.2026 — 14.11.2026 заведён и открыт.')).toBeDefined();
    expect(writes()).toEqual([
      { method: 'POST', path: '/api/v1/official/periods', body: { year: 2026, month: 10 } },
    ]);
    expect(fake.locations.at(-1)).toBe('?f.official=op-10');
    expect(screen.queryByRole('region', { name: 'Заведём период' })).toBeNull();
  });
});

describe('reopening', () => {
  it('asks for a basis of three characters and sends it trimmed with the version', async () => {
    const closed = { ...JULY, version: 11, closed_by_name: 'Смирнова Анна' };
    serve(officialGridOf({ period: closed, rows: [IVANOV], can_edit: false }), {
      periods: [closed],
      writes: () => ({ period: { ...closed, status: 'open' }, reverted_rows: 3, reverted_total: 4_500_000 }),
    });
    const user = show('/payroll/official');
    expect(await screen.findByText('Закрыт · Смирнова Анна')).toBeDefined();
    await user.click(screen.getByRole('button', { name: 'Переоткрыть' }));
    const dialog = await screen.findByRole('dialog', { name: 'Переоткрыть период 15.07.2026 — 14.08.2026?' });
    await within(dialog).findByText('Вернётся 45 000,00 по 3 строкам.');
    await user.type(within(dialog).getByLabelText(/Основание переоткрытия/), ' ой ');
    await user.click(within(dialog).getByRole('button', { name: 'Переоткрыть' }));
    expect(within(dialog).getByText(REOPEN_BASIS_SHORT)).toBeDefined();
    expect(writes()).toEqual([]);
    await user.type(within(dialog).getByLabelText(/Основание переоткрытия/), 'ошибка в сумме');
    await user.click(within(dialog).getByRole('button', { name: 'Переоткрыть' }));
    expect(
      await within(dialog).findByText(
        'Период вернулся в работу. Отменено переносом 45 000,00 по 3 строкам в следующем периоде.',
      ),
    ).toBeDefined();
    expect(writes()).toEqual([
      {
        method: 'POST',
        path: '/api/v1/official/periods/op-7/reopen',
        body: { version: 11, basis: 'ой ошибка в сумме' },
      },
    ]);
  });

  it('refuses reopening while carried rows were paid from, naming who', async () => {
    serve(officialGridOf({ period: JULY, rows: [IVANOV], can_edit: false }), {
      periods: [JULY],
      preview: reopenPreviewOf({
        blockers: ['по перенесённым строкам уже выплачивали'],
        paid_rows: 1,
        paid_total: 200_000,
        paid_people: ['Иванов П.'],
      }),
    });
    const user = show('/payroll/official');
    await user.click(await screen.findByRole('button', { name: 'Переоткрыть' }));
    const dialog = await screen.findByRole('dialog');
    expect(await within(dialog).findByText('Переоткрыть нельзя, вот почему:')).toBeDefined();
    expect(
      within(dialog).getByText(/^По перенесённым строкам уже выплачивали: Иванов П\. — всего 2.000,00\./),
    ).toBeDefined();
    expect(within(dialog).queryByLabelText(/Основание переоткрытия/)).toBeNull();
    expect(within(dialog).queryByRole('button', { name: 'Переоткрыть' })).toBeNull();
  });
});
