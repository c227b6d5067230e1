import { screen, waitFor, within } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import type * as client from '@/shared/api/client';
import { list, makeServer } from '@/shared/api/fake-server';
import { toKopecks } from '@/shared/api/wire';

import { CARD_ACTIONS } from '../model/card';
import { issueAnswer, IVANOV, renderAt } from '../test-kit';
import { PersonCard } from './person-card';

const server = vi.hoisted(() => ({ current: null as ReturnType<typeof makeServer> | null }));
const session = vi.hoisted(() => ({ permissions: [] as string[] }));

vi.mock('@/shared/api/client', async (original) => ({
  ...(await original<typeof client>()),
  request: (path: string, options?: client.RequestOptions) => {
    if (server.current === null) throw new Error('no server');
    return server.current.request(path, options);
  },
}));
vi.mock('@/shared/auth/use-session', () => ({
  useSession: () => ({ permissions: session.permissions }),
}));

// A posted issue, a cancelled one and the entry that cancelled it.
const POSTED = issueAnswer({ id: 'i1', amount: toKopecks(500_000), purpose: 'на топливо' });
const CANCELLED = issueAnswer({ id: 'i2', status: 'reversed', amount: toKopecks(300_000) });
const CANCELLING = issueAnswer({
  id: 'i3',
  amount: toKopecks(-300_000),
  reversal_of_id: 'i2',
  reversal_basis: 'занесли не тому человеку',
});

function serve() {
  const fake = makeServer();
  fake.answer((call) => {
    if (call.path === '/api/v1/accountable/persons/p1') return IVANOV;
    if (call.path === '/api/v1/accountable/issues?person_id=p1&with_reversed=false') return list([POSTED]);
    if (call.path === '/api/v1/accountable/issues?person_id=p1&with_reversed=true') {
      return list([POSTED, CANCELLED, CANCELLING]);
    }
    if (call.path === '/api/v1/accountable/issues/i1/reverse') return { ...POSTED, status: 'reversed' };
    throw new Error(`unexpected ${call.method} ${call.path}`);
  });
  server.current = fake;
  return fake;
}

const address = () => screen.getByTestId('address').textContent;

function showCard(at: string) {
  renderAt(at, '/money/accountable/r/:rowId', <PersonCard personId="p1" />);
}

beforeEach(() => {
  session.permissions = ['core.accountable.view', 'core.accountable.reverse'];
});

describe('the card’s operations', () => {
  const actions = CARD_ACTIONS.map((action) => [action.label, action] as const);

  it.each(actions)(
    '"%s" without its right explains under the balance and opens nothing',
    async (_, action) => {
      const user = userEvent.setup();
      serve();
      showCard('/money/accountable/r/p1');
      await screen.findByText('Неподтверждённый остаток · от кассы');
      const button = screen.getByRole('button', { name: action.label });
      await user.click(button);
      expect(screen.getByText(action.refusal)).toBeDefined();
      expect(address()).toBe('/money/accountable/r/p1');
      expect(button).toHaveProperty('disabled', false);
    },
  );

  it.each(actions)('"%s" with its right opens its panel for this person', async (_, action) => {
    session.permissions = [...session.permissions, action.permission];
    const user = userEvent.setup();
    serve();
    showCard('/money/accountable/r/p1?tab=issues');
    await screen.findByText('Неподтверждённый остаток · от кассы');
    await user.click(screen.getByRole('button', { name: action.label }));
    expect(address()).toBe(`/money/accountable/r/p1?tab=issues&p=${action.panel}:p1`);
    expect(screen.queryByText(action.refusal)).toBeNull();
  });
});

describe('the issues tab', () => {
  it('with reversals shown, the cancelled issue and its reversing entry are struck and cannot be cancelled', async () => {
    const user = userEvent.setup();
    serve();
    showCard('/money/accountable/r/p1?tab=issues');
    const rows = async () =>
      within(await screen.findByRole('region', { name: 'выдачи под отчёт' })).getAllByRole('listitem');
    expect(await rows()).toHaveLength(1);

    await user.click(screen.getByRole('button', { name: 'С учётом сторно' }));
    await waitFor(async () => {
      expect(await rows()).toHaveLength(3);
    });
    const [posted, cancelled, cancelling] = await rows();
    expect(screen.getByRole('button', { name: 'Только действующие' })).toBeDefined();
    expect(screen.getByText(/^3\sвыдачи$/)).toBeDefined();
    expect(
      [posted, cancelled, cancelling].map((row) => row?.classList.contains('money-row--struck')),
    ).toEqual([false, true, true]);
    expect(cancelling?.textContent).toContain('сторно: занесли не тому человеку');
    expect(cancelling?.textContent).toContain('−3\u00a0000,00');
    expect(screen.getAllByRole('button', { name: 'Отменить' })).toHaveLength(1);
    expect(posted?.textContent).toContain('Отменить');
  });

  it('the reversal waits for a basis of ten characters and sends it trimmed', async () => {
    const user = userEvent.setup();
    const fake = serve();
    showCard('/money/accountable/r/p1?tab=issues');
    await user.click(await screen.findByRole('button', { name: 'Отменить' }));
    const dialog = await screen.findByRole('dialog', { name: 'Отменить выдачу на 5\u00a0000,00\u00a0₽?' });
    const confirm = within(dialog).getByRole('button', { name: 'Отменить запись' });
    const basis = within(dialog).getByRole('textbox', { name: /^Почему отменяете/ });

    await user.type(basis, '  ошибка  ');
    expect(confirm).toHaveProperty('disabled', true);
    await user.type(basis, 'в сумме');
    expect(confirm).toHaveProperty('disabled', false);
    await user.click(confirm);

    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
    expect(fake.posts('/api/v1/accountable/issues/i1/reverse').map((call) => call.body)).toEqual([
      { basis: 'ошибка  в сумме' },
    ]);
  });
});
