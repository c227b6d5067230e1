import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import type * as client from '@/shared/api/client';
import { list, makeServer, type Call, type Handler } from '@/shared/api/fake-server';

import { NOTHING_TO_APPLY, NO_CLOSE_RIGHT, NO_EDIT_RIGHT, BASIS_TOO_SHORT } from './model/rules';
import { AUGUST, day, gridOf as fullGrid, periodOf, rowOf, totalsOf } from './test-kit';
import { TimesheetView } from './timesheet-view';
import type { GridOut, PeriodOut } from './types';

const fake = vi.hoisted(() => ({
  server: null as FakeServer | null,
  permissions: [] as string[],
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

// jsdom lays nothing out; the grid's virtual window needs a viewport to draw rows into.
beforeEach(() => {
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(600);
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockReturnValue(1600);
  fake.server = makeServer();
  fake.permissions = ['core.timesheet.view', 'core.timesheet.edit', 'core.timesheet.close'];
});

const KEEPER = ['core.timesheet.view', 'core.timesheet.edit', 'core.timesheet.close'];

// The first week of the month: every rule shows on it, and a document of a whole month's cells makes each
// lookup by accessible name slow enough to matter on a small machine.
const gridOf = (overrides: Parameters<typeof fullGrid>[0] = {}) =>
  fullGrid({ days: AUGUST.slice(0, 7), ...overrides });

const SITES = [
  periodOf({ site_id: 'site-1', site_name: 'Склад на Складской' }),
  periodOf({ site_id: 'site-2', site_name: 'Офис на Озёрной' }),
];

const IVANOV = rowOf({
  assignment_id: 'as-1',
  employee_name: 'Иванов Пётр',
  cells: [day('2026-08-03', '12'), day('2026-08-04', null, { mark: 'sick' })],
});
const PETROV = rowOf({ assignment_id: 'as-2', employee_name: 'Петров Олег', post_name: 'КПП-2' });

/** The server: the site list, the grid, and every write answered with the grid it was given. */
function serve(grid: GridOut, sites: PeriodOut[] | Error = SITES): Handler {
  const handler: Handler = (call) => {
    const url = new URL(call.path, 'http://server');
    if (url.pathname === '/api/v1/timesheets') {
      if (sites instanceof Error) throw sites;
      return list(sites);
    }
    if (url.pathname.endsWith('/grid')) return grid;
    if (url.pathname.endsWith('/generate'))
      return { created: 40, skipped: 2, rows_without_schedule: [], totals: totalsOf() };
    return grid;
  };
  server().answer(handler);
  return handler;
}

function show(address: string) {
  const queries = new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: Infinity }, mutations: { retry: false } },
  });
  render(
    <QueryClientProvider client={queries}>
      <MemoryRouter initialEntries={[address]}>
        <Routes>
          <Route path="/payroll/timesheet" element={<TimesheetView />} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return userEvent.setup();
}

const writes = (): Call[] => server().calls.filter((call) => call.method !== 'GET');
const gridReads = () => server().calls.filter((call) => call.path.includes('/grid'));
const AUGUST_ADDRESS = '/payroll/timesheet?f.period=2026-08&f.site=site-1';

describe('choosing the site', () => {
  it('shows the first site of the list when the address names none', async () => {
    serve(gridOf());
    show('/payroll/timesheet?f.period=2026-08');
    await screen.findByRole('grid');
    expect(gridReads().map((call) => call.path)).toEqual([
      '/api/v1/timesheets/site-1/grid?year=2026&month=8',
    ]);
  });

  it('says there are no sites for this person instead of loading for ever', async () => {
    serve(gridOf(), []);
    show('/payroll/timesheet?f.period=2026-08');
    expect(await screen.findByText('Объектов, доступных вам, нет')).toBeDefined();
    expect(gridReads()).toEqual([]);
  });

  it('names the site list when it failed, with a retry', async () => {
    serve(gridOf(), new ApiError({ code: 'internal', message: 'сервер упал' }, 500));
    show('/payroll/timesheet?f.period=2026-08');
    expect(await screen.findByText(/список объектов табеля/)).toBeDefined();
    expect(screen.getByRole('button', { name: 'Повторить' })).toBeDefined();
    expect(gridReads()).toEqual([]);
  });

  it('shows the empty grid with its reason', async () => {
    serve(gridOf({ rows: [] }));
    show(AUGUST_ADDRESS);
    expect(
      await screen.findByText(
        'На этом объекте за выбранный месяц никто не назначен. Поставьте людей в разделе «Люди».',
      ),
    ).toBeDefined();
  });
});

describe('typing and pasting', () => {
  it('commits typed hours silently with a point, one request per cell', async () => {
    serve(gridOf({ rows: [IVANOV, PETROV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('gridcell', { name: 'Петров Олег, КПП-2, 5' }));
    await user.keyboard('7,5{Enter}');
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toEqual({
      method: 'PUT',
      path: '/api/v1/timesheets/site-1/cell?year=2026&month=8',
      body: { assignment_id: 'as-2', work_date: '2026-08-05', hours: '7.5', mark: 'worked' },
    });
  });

  it('refuses a day above 24 hours in place, sending nothing', async () => {
    serve(gridOf({ rows: [IVANOV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('gridcell', { name: 'Иванов Пётр, КПП-1, 5' }));
    await user.keyboard('25{Enter}');
    expect(await screen.findByText('В сутках не бывает больше 24 часов.')).toBeDefined();
    expect(writes()).toEqual([]);
  });

  it('sends a pasted block in one request, marks and clearings included', async () => {
    serve(gridOf({ rows: [IVANOV, PETROV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('gridcell', { name: 'Иванов Пётр, КПП-1, 3' }));
    await user.paste('12\t\t8\r\nН\t7,5\t\r\n');
    const strip = await screen.findByRole('region', { name: 'Вставка из буфера' });
    expect(within(strip).getByText('Ляжет 6 значений.')).toBeDefined();
    await user.click(within(strip).getByRole('button', { name: 'Применить' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]?.path).toBe('/api/v1/timesheets/site-1/cells?year=2026&month=8');
    expect(writes()[0]?.body).toEqual({
      cells: [
        { assignment_id: 'as-1', work_date: '2026-08-03', hours: '12', mark: 'worked' },
        // The sick day cleared by the paste stays sick.
        { assignment_id: 'as-1', work_date: '2026-08-04', hours: null, mark: 'sick' },
        { assignment_id: 'as-1', work_date: '2026-08-05', hours: '8', mark: 'worked' },
        { assignment_id: 'as-2', work_date: '2026-08-03', hours: null, mark: 'absent' },
        { assignment_id: 'as-2', work_date: '2026-08-04', hours: '7.5', mark: 'worked' },
        { assignment_id: 'as-2', work_date: '2026-08-05', hours: null, mark: 'worked' },
      ],
    });
    expect(screen.queryByRole('region', { name: 'Вставка из буфера' })).toBeNull();
  });

  it('keeps the strip and warns when nothing of a paste lands', async () => {
    serve(gridOf({ rows: [IVANOV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('gridcell', { name: 'Иванов Пётр, КПП-1, 3' }));
    await user.paste('1e2\t0x1A\r\n');
    const strip = await screen.findByRole('region', { name: 'Вставка из буфера' });
    await user.click(within(strip).getByRole('button', { name: 'Применить' }));
    expect(await screen.findByText(NOTHING_TO_APPLY)).toBeDefined();
    expect(screen.getByRole('region', { name: 'Вставка из буфера' })).toBeDefined();
    expect(writes()).toEqual([]);
  });

  it('refuses a mark letter in the month total', async () => {
    serve(gridOf({ period: periodOf({ entry_mode: 'month_total' }), rows: [PETROV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('gridcell', { name: 'Петров Олег, КПП-2, Часов за месяц' }));
    await user.keyboard('Н{Enter}');
    expect(
      await screen.findByText('В итог за месяц вводятся только часы: отметки ставятся по дням.'),
    ).toBeDefined();
    expect(writes()).toEqual([]);
  });
});

describe('the mode switch', () => {
  it('states what it erases and sends the version it was shown for', async () => {
    serve(gridOf({ period: periodOf({ version: 9 }), rows: [IVANOV, PETROV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('radio', { name: 'Итог за месяц' }));
    expect(
      screen.getByText(
        'Переход на итог за месяц погасит проставленные по дням часы: 1. Вернуть их будет нечем, график при этом сохранится.',
      ),
    ).toBeDefined();
    await user.click(screen.getByRole('button', { name: 'Переключить' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toMatchObject({
      method: 'PUT',
      path: '/api/v1/timesheets/site-1/entry-mode?year=2026&month=8&mode=month_total&version=9',
    });
  });

  it('on a stale version erases nothing, says so and reads the month again', async () => {
    const grid = gridOf({ rows: [IVANOV] });
    const stale = serve(grid);
    server().answer((call) => {
      if (call.path.includes('/entry-mode')) {
        throw new ApiError({ code: 'version_conflict', message: 'табель успели изменить' }, 409);
      }
      return stale(call);
    });
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('radio', { name: 'Итог за месяц' }));
    await user.click(screen.getByRole('button', { name: 'Переключить' }));
    expect(await screen.findByText('табель успели изменить')).toBeDefined();
    await waitFor(() => {
      expect(gridReads()).toHaveLength(2);
    });
  });

  it('refuses without the edit right and asks nothing', async () => {
    fake.permissions = ['core.timesheet.view'];
    serve(gridOf({ rows: [IVANOV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('radio', { name: 'Итог за месяц' }));
    expect(screen.getByText(NO_EDIT_RIGHT)).toBeDefined();
    expect(screen.queryByRole('button', { name: 'Переключить' })).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Закрыть период' }));
    expect(screen.getByText(NO_CLOSE_RIGHT)).toBeDefined();
    expect(writes()).toEqual([]);
  });
});

describe('building a schedule, closing and reopening', () => {
  it('says what the schedule built', async () => {
    serve(gridOf({ rows: [IVANOV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('button', { name: 'Создать график' }));
    expect(await screen.findByText('Заведено дней по графику: 40, уже было заполнено: 2')).toBeDefined();
  });

  it('closes with the version after stating the outcome', async () => {
    const totals = totalsOf({ norm: '558', fact: '520.5', shortfall: '37.5', has_any_shift: true });
    serve(gridOf({ period: periodOf({ totals, version: 5 }), rows: [IVANOV, PETROV] }));
    const user = show(AUGUST_ADDRESS);
    await user.click(await screen.findByRole('button', { name: 'Закрыть период' }));
    const dialog = await screen.findByRole('dialog', { name: 'Закрыть табель за 08.2026?' });
    expect(within(dialog).getByText('Объект «Склад на Складской», человек в табеле: 2.')).toBeDefined();
    expect(within(dialog).getByText('Вышло 520,5 из 558, не хватает 37,5.')).toBeDefined();
    await user.click(within(dialog).getByRole('button', { name: 'Закрыть период' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toMatchObject({
      path: '/api/v1/timesheets/site-1/close?year=2026&month=8',
      body: { version: 5 },
    });
  });

  it('reopens only with a basis', async () => {
    fake.permissions = [...KEEPER, 'core.timesheet.reopen'];
    serve(
      gridOf({
        period: periodOf({ status: 'closed', closed_by_name: 'Смирнова Анна', version: 6 }),
        can_edit: false,
      }),
    );
    const user = show(AUGUST_ADDRESS);
    expect(await screen.findByText('Закрыт · Смирнова Анна')).toBeDefined();
    await user.type(screen.getByLabelText('Основание переоткрытия'), ' ой ');
    await user.click(screen.getByRole('button', { name: 'Переоткрыть' }));
    expect(screen.getByText(BASIS_TOO_SHORT)).toBeDefined();
    expect(writes()).toEqual([]);
    await user.type(screen.getByLabelText('Основание переоткрытия'), 'ошибка в часах');
    await user.click(screen.getByRole('button', { name: 'Переоткрыть' }));
    await waitFor(() => {
      expect(writes()).toHaveLength(1);
    });
    expect(writes()[0]).toMatchObject({
      path: '/api/v1/timesheets/site-1/reopen?year=2026&month=8',
      body: { version: 6, basis: 'ой ошибка в часах' },
    });
  });
});
