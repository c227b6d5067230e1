import { screen, waitFor, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { balanceOf, personOf } from '@/shared/accountable/fixtures';
import type { PersonOut } from '@/shared/accountable/types';
import type * as client from '@/shared/api/client';
import { list, makeServer } from '@/shared/api/fake-server';
import { toKopecks } from '@/shared/api/wire';
import { NO_BREAK_SPACE as NBSP } from '@/shared/text/typography';

import { ENTITY, renderAt } from '../test-kit';
import { DeskList } from './desk-list';

const server = vi.hoisted(() => ({ current: null as ReturnType<typeof makeServer> | null }));

vi.mock('@/shared/api/client', async (original) => ({
  ...(await original<typeof client>()),
  request: (path: string, options?: client.RequestOptions) => {
    if (server.current === null) throw new Error('no server');
    return server.current.request(path, options);
  },
}));
vi.mock('@/shared/auth/use-session', () => ({
  useSession: () => ({ permissions: ['core.accountable.view', 'core.report.export'] }),
}));

function person(id: string, name: string, roubles: number, over = false): PersonOut {
  return personOf({
    id,
    employee_name: name,
    over_soft_limit: over,
    balance: balanceOf({ unconfirmed_balance: roubles * 100 }),
    soft_limit: toKopecks(1_000_000),
  });
}

const OLDEST = person('a', 'Архипов Иван', 5_000);
const LARGEST = person('b', 'Борисов Антон', 90_000, true);

/** The desk's rows answered by what the request asks: the server orders them, never the client. */
function serve(byQuery: (query: URLSearchParams) => PersonOut[]) {
  const fake = makeServer();
  fake.answer((call) => {
    if (call.path === '/api/v1/legal-entities') return list([ENTITY]);
    const url = new URL(call.path, 'http://server');
    if (url.pathname === '/api/v1/accountable/persons') return list(byQuery(url.searchParams));
    throw new Error(`unexpected ${call.path}`);
  });
  server.current = fake;
  return fake;
}

function showDesk(address: string, rowId?: string) {
  renderAt(address, '/money/accountable/*', <DeskList rowId={rowId} />);
}

const address = () => screen.getByTestId('address').textContent;
const rowNames = () =>
  within(screen.getByRole('list', { name: 'Подотчётные лица' }))
    .getAllByRole('link')
    .map((link) => link.querySelector('.person-row__name')?.textContent);

beforeEach(() => {
  server.current = null;
});

describe('the accountable desk', () => {
  it('shows the rows in the server’s order; "У кого больше" asks the server for that order', async () => {
    const user = userEvent.setup();
    const fake = serve((query) => (query.get('order') === 'amount' ? [LARGEST, OLDEST] : [OLDEST, LARGEST]));
    showDesk('/money/accountable');
    await screen.findByRole('list', { name: 'Подотчётные лица' });
    expect(rowNames()).toEqual(['Архипов Иван', 'Борисов Антон']);
    expect(screen.getByRole('heading', { name: `2${NBSP}подотчётных лица` })).toBeDefined();

    await user.click(screen.getByRole('radio', { name: 'У кого больше' }));
    expect(address()).toBe('/money/accountable?f.order=amount');
    await waitFor(() => {
      expect(rowNames()).toEqual(['Борисов Антон', 'Архипов Иван']);
    });
    expect(fake.calls.some((call) => call.path === '/api/v1/accountable/persons?order=amount')).toBe(true);

    // The default order is never written into the address.
    await user.click(screen.getByRole('radio', { name: 'Кто дольше' }));
    expect(address()).toBe('/money/accountable');
  });

  it('"только выше порога" keeps the server’s rows over their own threshold and counts what remains', async () => {
    serve(() => [
      person('1', 'Один', 100, true),
      person('2', 'Два', 100),
      person('3', 'Три', 100, true),
      person('4', 'Четыре', 100),
      person('5', 'Пять', 100, true),
    ]);
    showDesk('/money/accountable?f.over=true');
    await screen.findByRole('list', { name: 'Подотчётные лица' });
    expect(rowNames()).toEqual(['Один', 'Три', 'Пять']);
    expect(screen.getByRole('heading', { name: `3${NBSP}подотчётных лица` })).toBeDefined();
    expect(screen.getByRole('button', { name: 'Отбор: только выше порога' })).toBeDefined();
  });

  it('a row over its threshold is red with its mark; a negative balance alone is not', async () => {
    const owed = personOf({
      id: 'c',
      employee_name: 'Ковалёв Олег',
      balance: balanceOf({ unconfirmed_balance: -50_000 }),
    });
    serve(() => [LARGEST, owed]);
    showDesk('/money/accountable/r/c', 'c');
    await screen.findByRole('list', { name: 'Подотчётные лица' });
    const [over, negative] = within(screen.getByRole('list', { name: 'Подотчётные лица' })).getAllByRole(
      'link',
    );
    expect(over?.querySelector('.person-row__balance--over')?.textContent).toBe(`90${NBSP}000,00`);
    expect(over?.textContent).toContain('выше порога');
    expect(negative?.querySelector('.person-row__balance--over')).toBeNull();
    expect(negative?.textContent).toContain('компания должна');
    // The row is a link to the card that keeps the desk's state; the open card's row is marked current.
    expect(negative?.getAttribute('aria-current')).toBe('true');
    expect(over?.getAttribute('href')).toBe('/money/accountable/r/b');
  });

  it('empty under a selection: "Снять отбор" drops the threshold switch, the entity and the search at once', async () => {
    const user = userEvent.setup();
    serve(() => []);
    showDesk('/money/accountable?q=%D0%97%D0%B0%D0%B9&f.entity=le1&f.order=amount&f.over=true');
    await screen.findByText('Под этот отбор никого нет');
    await user.click(screen.getByRole('button', { name: 'Снять отбор' }));
    expect(address()).toBe('/money/accountable?f.order=amount');
    expect(await screen.findByText('Денег под отчётом ни на ком нет')).toBeDefined();
  });
});
