import { screen, waitFor } from '@testing-library/react';
import { userEvent } from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { ReturnOut, TransferOut } from '@/shared/accountable/types';
import { ApiError } from '@/shared/api/api-error';
import type * as client from '@/shared/api/client';
import { list, makeServer, type Call } from '@/shared/api/fake-server';
import { NETWORK_ENVELOPE, toKopecks } from '@/shared/api/wire';

import { ENTITY, issueAnswer, IVANOV, PETROV, renderAt } from '../test-kit';
import { IssuePanel } from './issue-panel';
import { ReturnPanel } from './return-panel';
import { TransferPanel } from './transfer-panel';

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

const FINANCE = [
  'core.accountable.view',
  'core.accountable.issue',
  'core.accountable.return',
  'core.accountable.transfer',
];

interface Deferred {
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

/** Reads answer at once; commands wait for the test, one deferred answer per command sent. */
function serverWith(entities = [ENTITY]) {
  const fake = makeServer();
  const pending: Deferred[] = [];
  fake.answer((call: Call) => {
    if (call.method !== 'GET') {
      return new Promise((resolve, reject) => {
        pending.push({ resolve, reject });
      });
    }
    if (call.path === '/api/v1/accountable/persons/p1') return IVANOV;
    if (call.path.startsWith('/api/v1/accountable/persons')) return list([IVANOV, PETROV]);
    if (call.path === '/api/v1/legal-entities') return list(entities);
    throw new Error(`unexpected ${call.path}`);
  });
  server.current = fake;
  return { fake, pending };
}

const amountField = () => screen.getByRole('textbox', { name: /^Сумма/ });
const closed = vi.fn();

function openIssuePanel() {
  return renderAt('/money/accountable/r/p1?p=issue:p1', '*', <IssuePanel personId="p1" onClose={closed} />);
}

beforeEach(() => {
  session.permissions = FINANCE;
  closed.mockReset();
});

describe('the issue panel holds one idempotency key for its form', () => {
  it('a double press sends one issue, a retry after a lost answer reuses the key, a success starts a new key', async () => {
    const user = userEvent.setup();
    const { fake, pending } = serverWith();
    const { client } = openIssuePanel();
    // Entries of other families that one issue moves (a debt, a pay-sheet row) and one it does not.
    for (const key of [
      ['people', 'debts', 'e1'],
      ['payroll', 'sheet', 's1'],
      ['org', 'legal-entities-x'],
    ]) {
      client.setQueryData(key, { cached: true });
    }
    await screen.findByText('Кому: Иванов Пётр Сергеевич · сейчас на нём 10 000,00');
    // The only legal entity of the dictionary fills the required choice by itself.
    await waitFor(() => {
      expect(screen.getByRole('combobox', { name: /^Юридическое лицо/ }).textContent).toContain('Щит');
    });

    await user.type(amountField(), '5 000');
    const send = screen.getByRole('button', { name: 'Выдать' });
    await user.click(send);
    await user.click(screen.getByRole('button', { name: 'Проводим…' }));
    const posts = () => fake.posts('/api/v1/accountable/issues');
    expect(posts()).toHaveLength(1);
    expect(posts()[0]?.body).toEqual({
      accountable_person_id: 'p1',
      legal_entity_id: 'le1',
      amount: 500_000,
      method: 'transfer',
      purpose: null,
    });
    expect(
      screen.getByText('Выдача уже проводится, ждём ответ сервера. Второй запрос не отправляем.'),
    ).toBeDefined();

    // The answer is lost on the way: the typed values stay, and the repeat goes as the same command.
    pending[0]?.reject(new ApiError(NETWORK_ENVELOPE, null));
    await screen.findByText('нет связи с сервером');
    expect(amountField()).toHaveProperty('value', '5 000');
    await user.click(screen.getByRole('button', { name: 'Выдать' }));
    expect(posts()).toHaveLength(2);
    expect(posts()[1]?.key).toBe(posts()[0]?.key);

    pending[1]?.resolve(issueAnswer());
    await screen.findByText('Выдано 5 000,00 ₽ переводом. На Иванов Пётр Сергеевич стало 15 000,00 ₽.');
    expect(amountField()).toHaveProperty('value', '');
    expect(screen.getByRole('button', { name: 'Готово' })).toBeDefined();
    expect(closed).not.toHaveBeenCalled();
    const stale = (key: string[]) => client.getQueryState(key)?.isInvalidated;
    expect([stale(['people', 'debts', 'e1']), stale(['payroll', 'sheet', 's1'])]).toEqual([true, true]);
    expect(stale(['org', 'legal-entities-x'])).toBe(false);

    // The next issue from the same open panel is another issue, under a key of its own.
    await user.type(amountField(), '100');
    await user.click(screen.getByRole('button', { name: 'Выдать' }));
    expect(posts()).toHaveLength(3);
    expect(posts()[2]?.key).not.toBe(posts()[0]?.key);
    expect(typeof posts()[0]?.key).toBe('string');
  });

  it.each([
    {
      name: 'without the issue right',
      permissions: ['core.accountable.view'],
      amount: '5 000',
      entities: [ENTITY],
      says: 'Выдавать деньги под отчёт может финансовый отдел. Попросите его оформить выдачу.',
    },
    {
      name: 'without an amount',
      permissions: FINANCE,
      amount: '',
      entities: [ENTITY],
      says: 'Укажите сумму выдачи.',
    },
    {
      name: 'with a zero amount',
      permissions: FINANCE,
      amount: '0,00',
      entities: [ENTITY],
      says: 'Сумма должна быть больше нуля.',
    },
    {
      name: 'with an amount that is not a number',
      permissions: FINANCE,
      amount: '5 тысяч',
      entities: [ENTITY],
      says: 'Сумма выдачи пишется цифрами: 85 000 или 85000,50.',
    },
    {
      name: 'without a legal entity chosen',
      permissions: FINANCE,
      amount: '5 000',
      entities: [ENTITY, { ...ENTITY, id: 'le2', short_name: 'Щит-Север' }],
      says: 'Выберите юридическое лицо: от него зависит, в чьей кассе учтётся выдача.',
    },
  ])('sends nothing $name and says why', async ({ permissions, amount, entities, says }) => {
    session.permissions = permissions;
    const user = userEvent.setup();
    const { fake } = serverWith(entities);
    openIssuePanel();
    await screen.findByText(/Кому: Иванов/);
    if (amount !== '') await user.type(amountField(), amount);
    await user.click(screen.getByRole('button', { name: 'Выдать' }));
    expect(await screen.findByText(says)).toBeDefined();
    expect(fake.posts('/api/v1/accountable/issues')).toEqual([]);
    expect(screen.getByRole('button', { name: 'Выдать' })).toHaveProperty('disabled', false);
  });
});

const returnAnswer = (warning: string | null): ReturnOut => ({
  id: 'r-new',
  accountable_person_id: 'p1',
  employee_name: 'Иванов Пётр Сергеевич',
  amount: toKopecks(1_200_000),
  method: 'cash',
  returned_at: '2026-08-14',
  created_at: '2026-08-14T09:31:00Z',
  balance_after: toKopecks(-200_000),
  warning,
  idempotent_replay: false,
  status: 'posted',
  reversal_of_id: null,
  reversal_basis: null,
});

const transferAnswer: TransferOut = {
  id: 't-new',
  from_person_id: 'p1',
  from_employee_name: 'Иванов Пётр Сергеевич',
  to_person_id: 'p2',
  to_employee_name: 'Петров Олег Ильич',
  amount: toKopecks(300_000),
  status: 'accepted',
  basis: 'закончилась вахта',
  transferred_at: '2026-08-14',
  confirmed_at: '2026-08-14T09:31:00Z',
  confirmed_by: 'u1',
  declined_at: null,
  decline_reason: null,
  created_at: '2026-08-14T09:31:00Z',
  sender_balance_after: toKopecks(700_000),
  receiver_balance_after: toKopecks(300_000),
  idempotent_replay: false,
};

describe('after a success every operation panel stays open for the next entry', () => {
  it.each([
    {
      panel: 'return',
      element: <ReturnPanel personId="p1" onClose={closed} />,
      path: '/api/v1/accountable/returns',
      submit: 'Провести возврат',
      amount: '12 000',
      body: { accountable_person_id: 'p1', amount: 1_200_000, method: 'cash' },
      answer: returnAnswer('Вернули больше, чем было на руках: теперь компания должна 2 000,00 ₽.'),
      note: 'Возвращено 12 000,00 ₽. Остаток стал −2 000,00 ₽. Вернули больше, чем было на руках: теперь компания должна 2 000,00 ₽.',
      tone: 'warning',
    },
    {
      panel: 'transfer',
      element: <TransferPanel personId="p1" onClose={closed} />,
      path: '/api/v1/accountable/transfers',
      submit: 'Передать',
      amount: '3000',
      body: {
        from_person_id: 'p1',
        to_person_id: 'p2',
        amount: 300_000,
        basis: null,
        confirm_immediately: true,
      },
      answer: transferAnswer,
      note: 'Передано 3 000,00 ₽. У Иванов Пётр Сергеевич стало 7 000,00 ₽, у Петров Олег Ильич — 3 000,00 ₽. Сумма по обоим не изменилась: это перекладывание, а не создание денег.',
      tone: 'success',
    },
  ])('$panel: the note, a cleared amount, "Готово" and a fresh key', async (the) => {
    const user = userEvent.setup();
    const { fake, pending } = serverWith();
    renderAt('/money/accountable/r/p1', '*', the.element);
    await screen.findByText(/Иванов Пётр Сергеевич · /);
    if (the.panel === 'transfer') {
      // The sender is not offered to himself; the one other person fills the required choice.
      await waitFor(() => {
        expect(screen.getByRole('combobox', { name: /^Кому передают/ }).textContent).toContain(
          'Петров Олег Ильич · 0,00',
        );
      });
    }
    await user.type(amountField(), the.amount);
    await user.click(screen.getByRole('button', { name: the.submit }));
    pending[0]?.resolve(the.answer);
    const note = await screen.findByText(the.note);
    expect(note.closest('.note')?.className).toContain(`note--${the.tone}`);
    expect(fake.posts(the.path)[0]?.body).toEqual(the.body);
    expect(amountField()).toHaveProperty('value', '');
    expect(screen.getByRole('button', { name: 'Готово' })).toBeDefined();

    await user.type(amountField(), '1');
    await user.click(screen.getByRole('button', { name: the.submit }));
    const [first, second] = fake.posts(the.path);
    expect(second?.key).not.toBe(first?.key);
  });
});
