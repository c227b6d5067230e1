import { onlineManager, QueryClientProvider, useQuery, type QueryClient } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import { request } from '@/shared/api/client';
import { setServerAddress } from '@/shared/api/server-address';

import {
  createQueryClient,
  invalidatePrefixes,
  keyStartsWith,
  setCommandSuccessHandler,
} from './query-client';

const SERVER = 'http://server.test';
const network = setupServer();

beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  network.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress(SERVER);
});
afterEach(() => {
  network.resetHandlers();
  vi.useRealTimers();
  setCommandSuccessHandler(null);
  onlineManager.setOnline(true);
});

function wrapperOf(client: QueryClient) {
  return function Wrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  };
}

describe('reads', () => {
  it('a read failing twice ends in the error state after one retry a second later, with no third attempt', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    const attempts: number[] = [];
    network.use(
      http.get(`${SERVER}/api/v1/employees`, () => {
        attempts.push(Date.now());
        return HttpResponse.json({ code: 'forbidden', message: 'Нет прав' }, { status: 403 });
      }),
    );
    const client = createQueryClient();
    const { result } = renderHook(
      () => useQuery({ queryKey: ['people', 'employees'], queryFn: () => request('/api/v1/employees') }),
      { wrapper: wrapperOf(client) },
    );

    // The clock moves only when told: the attempts' times are exact.
    for (let step = 0; step < 100 && result.current.status !== 'error'; step += 1) {
      await act(() => vi.advanceTimersByTimeAsync(50));
    }
    await act(() => vi.advanceTimersByTimeAsync(60_000));

    expect(result.current.status).toBe('error');
    expect(attempts).toHaveLength(2);
    expect((attempts[1] ?? 0) - (attempts[0] ?? 0)).toBe(1000);
    expect(result.current.error).toBeInstanceOf(ApiError);
  });

  it('keeps the previous key’s rows on screen while the new key loads', async () => {
    let release: () => void = () => undefined;
    const client = createQueryClient();
    const { result, rerender } = renderHook(
      ({ status }: { status: string }) =>
        useQuery({
          queryKey: ['people', 'employees', { status }],
          queryFn: async () => {
            if (status === 'fired') {
              await new Promise<void>((resolve) => {
                release = resolve;
              });
            }
            return [`${status} rows`];
          },
        }),
      { wrapper: wrapperOf(client), initialProps: { status: 'on_shift' } },
    );
    await vi.waitFor(() => {
      expect(result.current.data).toEqual(['on_shift rows']);
    });

    rerender({ status: 'fired' });
    expect(result.current.data).toEqual(['on_shift rows']);
    expect(result.current.isPlaceholderData).toBe(true);

    act(() => {
      release();
    });
    await vi.waitFor(() => {
      expect(result.current.data).toEqual(['fired rows']);
    });
  });
});

describe('invalidation by prefix', () => {
  it.each([
    { key: ['people', 'employees', { status: 'a', q: 'x' }], prefix: ['people'], under: true },
    {
      key: ['people', 'employees', { q: 'x', status: 'a' }],
      prefix: ['people', 'employees', { status: 'a', q: 'x' }],
      under: true,
    },
    {
      key: ['people', 'employees', { status: 'a', q: 'x' }],
      prefix: ['people', 'employees', { status: 'a' }],
      under: false,
    },
    { key: ['people'], prefix: ['people', 'employees'], under: false },
    { key: ['peoples', 'x'], prefix: ['people'], under: false },
    { key: ['money', 7], prefix: ['money', '7'], under: false },
  ])('$key under $prefix: $under', ({ key, prefix, under }) => {
    expect(keyStartsWith(key, prefix)).toBe(under);
  });

  it('marks the entries under the prefixes stale and refetches those on screen at once', async () => {
    const client = createQueryClient();
    const fetched: string[] = [];
    const { result } = renderHook(
      () =>
        useQuery({
          queryKey: ['money', 'desk'],
          queryFn: () => {
            fetched.push('desk');
            return fetched.length;
          },
        }),
      { wrapper: wrapperOf(client) },
    );
    await vi.waitFor(() => {
      expect(result.current.data).toBe(1);
    });
    client.setQueryData(['payroll', 'sheets'], ['s']);
    client.setQueryData(['sites', 'objects'], ['o']);

    await act(() => invalidatePrefixes(client, [['money'], ['payroll']]));

    await vi.waitFor(() => {
      expect(result.current.data).toBe(2);
    });
    expect(client.getQueryState(['payroll', 'sheets'])?.isInvalidated).toBe(true);
    expect(client.getQueryState(['sites', 'objects'])?.isInvalidated).toBe(false);
  });
});

describe('commands', () => {
  it('without a network a command fails at once with the network envelope instead of waiting', async () => {
    onlineManager.setOnline(false);
    network.use(http.post(`${SERVER}/api/v1/money/issues`, () => HttpResponse.error()));
    const client = createQueryClient();
    const mutation = client
      .getMutationCache()
      .build(client, { mutationFn: (body: unknown) => request('/api/v1/money/issues', { body }) });

    await expect(mutation.execute({ amount: 500 })).rejects.toMatchObject({
      status: null,
      envelope: { code: 'network_error', message: 'нет связи с сервером' },
    });
    expect(mutation.state.isPaused).toBe(false);
  });

  it('hands every successful command’s metadata, input and answer to the success handler', async () => {
    const handler = vi.fn();
    setCommandSuccessHandler(handler);
    const client = createQueryClient();
    const meta = { подтверждение: { что: 'Деньги выданы' } };

    await client
      .getMutationCache()
      .build(client, { mutationFn: () => Promise.resolve({ id: 'i-1' }), meta })
      .execute({ amount: 500 });

    expect(handler).toHaveBeenCalledExactlyOnceWith(meta, { amount: 500 }, { id: 'i-1' });
  });

  it('a failing success handler does not turn the command into a failure', async () => {
    setCommandSuccessHandler(() => {
      throw new Error('тост сломался');
    });
    const client = createQueryClient();
    await expect(
      client
        .getMutationCache()
        .build(client, { mutationFn: () => Promise.resolve(1) })
        .execute(undefined),
    ).resolves.toBe(1);
  });
});
