import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { TarvelHost } from './host-bridge';

// The answer is cached per page load, so every case gets a fresh copy of the module.
async function freshBridge() {
  vi.resetModules();
  return import('./host-bridge');
}

function fakeHost(invoke: TarvelHost['invoke']) {
  const spy = vi.fn(invoke);
  window.tarvelHost = { invoke: spy };
  return spy;
}

beforeEach(() => {
  delete window.tarvelHost;
});

describe('isDesktopWindow', () => {
  const cases: {
    name: string;
    host: TarvelHost['invoke'] | undefined;
    asked: number;
    expected: boolean;
    invoked: number;
  }[] = [
    { name: 'host absent', host: undefined, asked: 3, expected: false, invoked: 0 },
    { name: 'host answering true', host: () => Promise.resolve(true), asked: 10, expected: true, invoked: 1 },
    {
      name: 'host answering false',
      host: () => Promise.resolve(false),
      asked: 2,
      expected: false,
      invoked: 1,
    },
    {
      name: 'host answering a truthy non-boolean',
      host: () => Promise.resolve('true'),
      asked: 1,
      expected: false,
      invoked: 1,
    },
    {
      name: 'host rejecting',
      host: () => Promise.reject(new Error('нет такой команды')),
      asked: 4,
      expected: false,
      invoked: 1,
    },
    {
      name: 'host rejecting with bare text',
      // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- the bridge really does this
      host: () => Promise.reject('отказано'),
      asked: 1,
      expected: false,
      invoked: 1,
    },
    {
      name: 'host throwing synchronously',
      host: () => {
        throw new Error('мост не готов');
      },
      asked: 2,
      expected: false,
      invoked: 1,
    },
  ];

  it.each(cases)('$name → $expected after $asked asks', async ({ host, asked, expected, invoked }) => {
    const spy = host === undefined ? undefined : fakeHost(host);
    const { isDesktopWindow } = await freshBridge();

    const answers = await Promise.all(Array.from({ length: asked }, () => isDesktopWindow()));

    expect(answers).toEqual(Array.from({ length: asked }, () => expected));
    expect(spy?.mock.calls.length ?? 0).toBe(invoked);
    if (spy !== undefined) {
      expect(spy).toHaveBeenCalledWith('это_десктоп', undefined);
    }
  });
});

describe('hostInvoke', () => {
  it('rejects with a Russian Error when the page is not in the desktop window', async () => {
    const { hostInvoke } = await freshBridge();
    await expect(hostInvoke('напечатать')).rejects.toThrow(new Error('не в окне программы'));
  });

  it('passes the command name and arguments through and returns the answer', async () => {
    const spy = fakeHost(() => Promise.resolve({ путь: 'отчёт.xlsx' }));
    const { hostInvoke } = await freshBridge();

    await expect(hostInvoke('сохранить_файл', { имя: 'отчёт.xlsx' })).resolves.toEqual({
      путь: 'отчёт.xlsx',
    });
    expect(spy).toHaveBeenCalledWith('сохранить_файл', { имя: 'отчёт.xlsx' });
  });

  const refusals: { name: string; invoke: TarvelHost['invoke']; message: string }[] = [
    {
      name: 'an Error',
      invoke: () => Promise.reject(new Error('доступ запрещён')),
      message: 'доступ запрещён',
    },
    {
      name: 'the host’s bare error text',
      // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- the bridge really does this
      invoke: () => Promise.reject('файл занят'),
      message: 'файл занят',
    },
    {
      name: 'a synchronous throw',
      invoke: () => {
        throw new Error('мост не готов');
      },
      message: 'мост не готов',
    },
  ];

  it.each(refusals)('turns $name into a rejected Error', async ({ invoke, message }) => {
    fakeHost(invoke);
    const { hostInvoke } = await freshBridge();

    const outcome = await hostInvoke('сохранить_файл').then(
      () => 'resolved',
      (error: unknown) => error,
    );
    expect(outcome).toBeInstanceOf(Error);
    expect((outcome as Error).message).toBe(message);
  });
});
