import { QueryClient, QueryClientProvider, type QueryKey } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import { NETWORK_ENVELOPE } from '@/shared/api/wire';

import { invalidatePrefixes, keyStartsWith } from './invalidate';
import {
  defineCommand,
  useCommand,
  ЗАПРОС_УЖЕ_УШЁЛ,
  type CommandDef,
  type CommandOptions,
} from './use-command';

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve: (value: T) => void = () => undefined;
  let reject: (error: unknown) => void = () => undefined;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

interface Issue {
  amount: number;
}
interface Issued {
  balance: number;
}

/** A server stand-in: every send waits until the test answers it, and the keys it was sent with are kept. */
function fakeServer() {
  const calls: { input: Issue; key: string; answer: Deferred<Issued> }[] = [];
  const send = (input: Issue, key: string) => {
    const answer = deferred<Issued>();
    calls.push({ input, key, answer });
    return answer.promise;
  };
  return { calls, send };
}

/** Runs one press to its end, answering the request once it has left. */
async function press(
  submit: () => Promise<unknown>,
  server: ReturnType<typeof fakeServer>,
  answer: (call: Deferred<Issued>) => void,
): Promise<unknown> {
  let outcome: unknown;
  await act(async () => {
    const before = server.calls.length;
    const pending = submit();
    await vi.waitFor(() => {
      expect(server.calls.length).toBe(before + 1);
    });
    answer((server.calls.at(-1) as { answer: Deferred<Issued> }).answer);
    outcome = await pending;
  });
  return outcome;
}

function setup(def: CommandDef<Issue, Issued>, options: CommandOptions<Issue, Issued> = {}) {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const hook = renderHook(() => useCommand(def, options), { wrapper });
  return { client, hook };
}

describe('useCommand', () => {
  it('a double press sends one request with one key and answers the second press with a line', async () => {
    const server = fakeServer();
    const { hook } = setup(defineCommand({ send: server.send }), {
      busyText: 'Выдача уже оформляется, ждём ответ сервера. Второй запрос не отправляем.',
    });

    let first: Promise<unknown> = Promise.resolve();
    let second: Promise<unknown> = Promise.resolve();
    act(() => {
      // Both presses within one frame, before React has drawn the pending state.
      first = hook.result.current.submit({ amount: 100 });
      second = hook.result.current.submit({ amount: 100 });
    });
    await act(async () => {
      expect(await second).toEqual({ status: 'busy' });
    });
    expect(server.calls).toHaveLength(1);
    expect(hook.result.current.pending).toBe(true);
    expect(hook.result.current.line).toBe(
      'Выдача уже оформляется, ждём ответ сервера. Второй запрос не отправляем.',
    );

    await act(async () => {
      server.calls[0]?.answer.resolve({ balance: 100 });
      expect(await first).toEqual({ status: 'done', answer: { balance: 100 } });
    });
    expect(hook.result.current.pending).toBe(false);
    expect(hook.result.current.line).toBeNull();
  });

  it('a retry after a network failure carries the same key; a success gives the next entry a fresh one', async () => {
    const server = fakeServer();
    const onFailure = vi.fn();
    const onSuccess = vi.fn();
    const { hook } = setup(defineCommand({ send: server.send }), { onFailure, onSuccess });

    const issue = (amount: number, answer: (call: Deferred<Issued>) => void) =>
      press(() => hook.result.current.submit({ amount }), server, answer);

    await issue(500, (call) => {
      call.reject(new ApiError({ ...NETWORK_ENVELOPE }, null));
    });
    expect(hook.result.current.failure?.message).toBe('нет связи с сервером');
    expect(onFailure).toHaveBeenCalledTimes(1);

    await issue(500, (call) => {
      call.resolve({ balance: 500 });
    });
    expect(hook.result.current.failure).toBeNull();
    expect(onSuccess).toHaveBeenCalledWith({ balance: 500 }, { amount: 500 });

    // The form stayed open for the next issue.
    await issue(700, (call) => {
      call.resolve({ balance: 1200 });
    });

    const keys = server.calls.map((call) => call.key);
    expect(keys[0]).toBe(keys[1]);
    expect(keys[2]).not.toBe(keys[1]);
    expect(new Set(keys).size).toBe(2);
  });

  it('a refusal by the server keeps the key too, so the corrected form is still one command', async () => {
    const server = fakeServer();
    const { hook } = setup(defineCommand({ send: server.send }));
    const refusal = new ApiError(
      { code: 'validation', message: 'Сумма не принята', fields: { amount: 'Больше лимита' } },
      422,
    );
    const outcome = await press(
      () => hook.result.current.submit({ amount: 10 ** 9 }),
      server,
      (call) => {
        call.reject(refusal);
      },
    );
    expect(outcome).toEqual({ status: 'failed', error: refusal });
    expect(hook.result.current.failure?.fields).toEqual({ amount: 'Больше лимита' });
    await press(
      () => hook.result.current.submit({ amount: 100 }),
      server,
      (call) => {
        call.resolve({ balance: 100 });
      },
    );
    expect(server.calls[1]?.key).toBe(server.calls[0]?.key);
  });

  it('without the permission a press sends nothing and says why; the form’s own check stops it too', async () => {
    const server = fakeServer();
    const refusal = 'Выдавать деньги может финансовый отдел. Право выдаёт администратор.';
    const { hook } = setup(defineCommand({ send: server.send }), { refusal });
    expect(hook.result.current.line).toBeNull();
    await act(async () => {
      expect(await hook.result.current.submit({ amount: 1 })).toEqual({ status: 'refused' });
    });
    expect(hook.result.current.line).toBe(refusal);

    const allowed = setup(defineCommand({ send: server.send }));
    const check = vi.fn(() => false);
    await act(async () => {
      expect(await allowed.hook.result.current.submit({ amount: 1 }, check)).toEqual({ status: 'stopped' });
    });
    expect(check).toHaveBeenCalledTimes(1);
    expect(server.calls).toHaveLength(0);
    expect(allowed.hook.result.current.line).toBeNull();
  });

  it('marks the declared prefixes stale after a success, and only after a success', async () => {
    const server = fakeServer();
    const { client, hook } = setup(
      defineCommand({
        send: server.send,
        invalidates: (input) => [['money'], ['people', 'card', input.amount]],
      }),
    );
    const keys: QueryKey[] = [
      ['money', 'desk'],
      ['people', 'card', 5],
      ['people', 'card', 6],
      ['payroll', 'sheets'],
    ];
    for (const key of keys) client.setQueryData(key, 'data');
    const stale = () => keys.filter((key) => client.getQueryState(key)?.isInvalidated === true);

    await press(
      () => hook.result.current.submit({ amount: 5 }),
      server,
      (call) => {
        call.reject(new ApiError({ ...NETWORK_ENVELOPE }, null));
      },
    );
    expect(stale()).toEqual([]);

    await press(
      () => hook.result.current.submit({ amount: 5 }),
      server,
      (call) => {
        call.resolve({ balance: 5 });
      },
    );
    expect(stale()).toEqual([
      ['money', 'desk'],
      ['people', 'card', 5],
    ]);
  });

  it('puts the declared answer into the cache before marking stale, and only after a success', async () => {
    const server = fakeServer();
    const { client, hook } = setup(
      defineCommand({
        send: server.send,
        writes: (input, answer) => ({ key: ['money', 'balance', input.amount], data: answer }),
        invalidates: [['money']],
      }),
    );
    client.setQueryData(['money', 'balance', 5], { balance: 0 });

    await press(
      () => hook.result.current.submit({ amount: 5 }),
      server,
      (call) => {
        call.reject(new ApiError({ ...NETWORK_ENVELOPE }, null));
      },
    );
    expect(client.getQueryData(['money', 'balance', 5])).toEqual({ balance: 0 });

    await press(
      () => hook.result.current.submit({ amount: 5 }),
      server,
      (call) => {
        call.resolve({ balance: 5 });
      },
    );
    // The server's figure is there at once, and the entry is still marked for the refetch that confirms it.
    expect(client.getQueryData(['money', 'balance', 5])).toEqual({ balance: 5 });
    expect(client.getQueryState(['money', 'balance', 5])?.isInvalidated).toBe(true);
  });
});

describe('mutation key', () => {
  it.each([
    { name: 'a keyed command', mutationKey: ['payroll'] as QueryKey | undefined, seen: 1 },
    { name: 'a command without a key', mutationKey: undefined, seen: 0 },
  ])('$name is seen under "payroll" while in flight: $seen', async ({ mutationKey, seen }) => {
    const server = fakeServer();
    const { client, hook } = setup(
      defineCommand({ send: server.send, ...(mutationKey === undefined ? {} : { mutationKey }) }),
    );
    const inFlight = () => client.isMutating({ mutationKey: ['payroll'] });
    expect(inFlight()).toBe(0);
    let pending: Promise<unknown> = Promise.resolve();
    await act(async () => {
      pending = hook.result.current.submit({ amount: 1 });
      await vi.waitFor(() => {
        expect(server.calls).toHaveLength(1);
      });
    });
    // Every command counts when asked without a key; only a keyed one counts under its key.
    expect(client.isMutating()).toBe(1);
    expect(inFlight()).toBe(seen);
    await act(async () => {
      server.calls[0]?.answer.resolve({ balance: 1 });
      await pending;
    });
    expect(inFlight()).toBe(0);
  });
});

describe('prefix matching', () => {
  it.each([
    { key: ['money', 'desk'], prefix: ['money'], match: true },
    { key: ['money'], prefix: ['money'], match: true },
    { key: ['moneybox'], prefix: ['money'], match: false },
    { key: ['money'], prefix: ['money', 'desk'], match: false },
    {
      key: ['people', { status: 'active', region: 'x' }],
      prefix: ['people', { region: 'x', status: 'active' }],
      match: true,
    },
    // A record is a whole segment: a smaller record is not a prefix of a larger one.
    {
      key: ['people', { status: 'active', region: 'x' }],
      prefix: ['people', { status: 'active' }],
      match: false,
    },
  ])('$prefix starts $key: $match', ({ key, prefix, match }) => {
    expect(keyStartsWith(key, prefix)).toBe(match);
  });

  it('invalidates nothing for an empty list', async () => {
    const client = new QueryClient();
    client.setQueryData(['money'], 1);
    await invalidatePrefixes(client, []);
    expect(client.getQueryState(['money'])?.isInvalidated).toBe(false);
  });
});

it('the default line for a second press is the general one', async () => {
  const server = fakeServer();
  const { hook } = setup(defineCommand({ send: server.send }));
  await act(async () => {
    void hook.result.current.submit({ amount: 1 });
    await hook.result.current.submit({ amount: 1 });
  });
  expect(hook.result.current.line).toBe(ЗАПРОС_УЖЕ_УШЁЛ);
});
