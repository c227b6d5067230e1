import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createQueryClient } from './query-client';
import {
  keepStoredCopy,
  NOT_KEPT_ON_DISK,
  restoreStoredCopy,
  STORED_COPY_BUSTER,
  STORED_COPY_KEY,
  storedCopyOf,
} from './stored-copy';

const HOUR = 60 * 60 * 1000;
const NOW = Date.UTC(2026, 7, 14, 12, 0, 0);

function copyWritten(at: number, rows: string[], buster = STORED_COPY_BUSTER): string {
  const client = createQueryClient();
  client.setQueryData(['people', 'employees'], { items: rows }, { updatedAt: at });
  return JSON.stringify({ ...storedCopyOf(client, at), buster });
}

function storedCopy(): { clientState: { queries: { queryKey: unknown[] }[]; mutations: unknown[] } } | null {
  const text = localStorage.getItem(STORED_COPY_KEY);
  return text === null ? null : (JSON.parse(text) as ReturnType<typeof storedCopy>);
}

function storedKeys(): unknown[][] {
  return storedCopy()?.clientState.queries.map((query) => query.queryKey) ?? [];
}

beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('restoring the stored copy at start', () => {
  it('puts the entries back with their old data and times', () => {
    localStorage.setItem(STORED_COPY_KEY, copyWritten(NOW - 2 * HOUR, ['Жуков Дмитрий']));
    const client = createQueryClient();

    restoreStoredCopy(client, localStorage, NOW);

    expect(client.getQueryData(['people', 'employees'])).toEqual({ items: ['Жуков Дмитрий'] });
    expect(client.getQueryState(['people', 'employees'])?.dataUpdatedAt).toBe(NOW - 2 * HOUR);
  });

  it.each([
    { name: 'written 25 hours ago', text: () => copyWritten(NOW - 25 * HOUR, ['Жуков Дмитрий']) },
    { name: 'of another version', text: () => copyWritten(NOW - HOUR, ['Жуков Дмитрий'], 'tarvel-0') },
    {
      name: 'without a time',
      text: () => JSON.stringify({ ...JSON.parse(copyWritten(NOW, ['x'])), timestamp: undefined }),
    },
    { name: 'that is not JSON', text: () => '{"buster":"tarvel-1",' },
    {
      name: 'whose entries cannot be read',
      text: () => JSON.stringify({ buster: STORED_COPY_BUSTER, timestamp: NOW, clientState: { queries: 7 } }),
    },
  ])('a copy $name is deleted and the cache starts empty', ({ text }) => {
    localStorage.setItem(STORED_COPY_KEY, text());
    const client = createQueryClient();

    restoreStoredCopy(client, localStorage, NOW);

    expect(client.getQueryCache().getAll()).toEqual([]);
    expect(localStorage.getItem(STORED_COPY_KEY)).toBeNull();
  });

  it('never takes a command back from disk', () => {
    const copy = JSON.parse(copyWritten(NOW, ['x'])) as { clientState: { mutations: unknown[] } };
    copy.clientState.mutations = [
      {
        mutationKey: ['money', 'issue'],
        state: { status: 'pending', isPaused: true, variables: { amount: 5 } },
      },
    ];
    localStorage.setItem(STORED_COPY_KEY, JSON.stringify(copy));
    const client = createQueryClient();

    restoreStoredCopy(client, localStorage, NOW);

    expect(client.getMutationCache().getAll()).toEqual([]);
  });

  it('storage that refuses to be read leaves the cache empty without a failure', () => {
    const client = createQueryClient();
    const locked = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => undefined,
      removeItem: () => undefined,
    };
    expect(() => {
      restoreStoredCopy(client, locked, NOW);
    }).not.toThrow();
    expect(client.getQueryCache().getAll()).toEqual([]);
  });
});

describe('writing the stored copy', () => {
  function watchedClient() {
    vi.useFakeTimers();
    const client = createQueryClient();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const writer = keepStoredCopy(client, localStorage);
    return { client, writer, writes: () => setItem.mock.calls.filter(([key]) => key === STORED_COPY_KEY) };
  }

  it('two changes within 200 ms produce one write, with both changes in it', () => {
    const { client, writes } = watchedClient();

    client.setQueryData(['people', 'employees'], ['Жуков Дмитрий']);
    vi.advanceTimersByTime(200);
    client.setQueryData(['money', 'desk'], ['Фролова Марина']);
    vi.advanceTimersByTime(799);
    expect(writes()).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(writes()).toHaveLength(1);
    vi.advanceTimersByTime(5000);

    expect(writes()).toHaveLength(1);
    expect(storedKeys()).toEqual([
      ['people', 'employees'],
      ['money', 'desk'],
    ]);
  });

  it('writes at most once a second while the cache keeps changing', () => {
    const { client, writes } = watchedClient();
    for (let tick = 0; tick < 30; tick += 1) {
      client.setQueryData(['people', 'employees'], [tick]);
      vi.advanceTimersByTime(100);
    }
    expect(writes()).toHaveLength(3);
  });

  it('keeps only successful entries that may go to disk, and never a command', async () => {
    const { client } = watchedClient();
    client.setQueryData(['people', 'employees'], ['Жуков Дмитрий']);
    const ignore = () => undefined;
    await client
      .query({
        queryKey: ['people', 'broken'],
        queryFn: () => Promise.reject(new Error('нет')),
        retry: false,
      })
      .catch(ignore);
    void client.query({ queryKey: ['people', 'pending'], queryFn: () => new Promise(ignore) }).catch(ignore);
    await client.query({
      queryKey: ['people', 'by-passport', '4510 123456'],
      queryFn: () => Promise.resolve({ id: 'p-1' }),
      meta: NOT_KEPT_ON_DISK,
    });
    void client
      .getMutationCache()
      .build(client, { mutationFn: () => new Promise(() => undefined), mutationKey: ['money', 'issue'] })
      .execute({ amount: 500 });

    vi.advanceTimersByTime(1000);

    expect(storedKeys()).toEqual([['people', 'employees']]);
    expect(storedCopy()?.clientState.mutations).toEqual([]);
  });

  it('a write that fails is dropped silently and the next change tries again', () => {
    const { client } = watchedClient();
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementationOnce(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    client.setQueryData(['people', 'employees'], [1]);
    expect(() => vi.advanceTimersByTime(1000)).not.toThrow();
    client.setQueryData(['people', 'employees'], [2]);
    vi.advanceTimersByTime(1000);
    expect(setItem).toHaveBeenCalledTimes(2);
    expect(storedKeys()).toEqual([['people', 'employees']]);
  });

  it('a page going away writes what is due at once', () => {
    const { client, writer, writes } = watchedClient();
    client.setQueryData(['people', 'employees'], [1]);
    writer.flush();
    expect(writes()).toHaveLength(1);
    vi.advanceTimersByTime(5000);
    expect(writes()).toHaveLength(1);
  });
});

describe('forgetting', () => {
  it('cancels reads in flight and the due write, so nothing of the previous person reaches the disk', async () => {
    vi.useFakeTimers();
    const client = createQueryClient();
    const writer = keepStoredCopy(client, localStorage);
    client.setQueryData(['people', 'employees'], ['Жуков Дмитрий']);
    vi.advanceTimersByTime(1000);
    expect(storedKeys()).toEqual([['people', 'employees']]);

    // A change waiting for its write, and a read of the previous person still running.
    client.setQueryData(['money', 'desk'], ['Фролова Марина']);
    let answer: (rows: string[]) => void = () => undefined;
    const observer = new QueryObserver(client, {
      queryKey: ['people', 'card', 7],
      queryFn: () =>
        new Promise<string[]>((resolve) => {
          answer = resolve;
        }),
    });
    const unsubscribe = observer.subscribe(() => undefined);

    await writer.forget();
    unsubscribe();
    answer(['паспорт 4510 123456']);
    await vi.advanceTimersByTimeAsync(5000);

    expect(localStorage.getItem(STORED_COPY_KEY)).toBeNull();
    expect(client.getQueryCache().getAll()).toEqual([]);
  });

  it('after forgetting, the next person’s answers are written again', async () => {
    vi.useFakeTimers();
    const client = createQueryClient();
    const writer = keepStoredCopy(client, localStorage);
    client.setQueryData(['people', 'employees'], ['A']);
    await writer.forget();

    client.setQueryData(['people', 'employees'], ['B']);
    vi.advanceTimersByTime(1000);

    expect(storedKeys()).toEqual([['people', 'employees']]);
  });

  it('a client without the defaults still forgets', async () => {
    const client = new QueryClient();
    const writer = keepStoredCopy(client, localStorage);
    client.setQueryData(['x'], 1);
    await writer.forget();
    expect(client.getQueryData(['x'])).toBeUndefined();
    writer.stop();
  });
});
