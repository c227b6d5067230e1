import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installWindowHost, type HostHandler } from './fake-window-host';

// The update state lives in the module for the whole run, so every case starts from a fresh copy.
async function freshUpdate() {
  vi.resetModules();
  return import('./update');
}

const SECOND = 1000;
const MINUTE = 60 * SECOND;

/** An update server with one offered version (or none) and a package whose signature holds or not. */
interface UpdateServer {
  offered?: string | null;
  downloadFails?: boolean;
  installFails?: boolean;
  extra?: Record<string, HostHandler>;
}

function updateHost({
  offered = null,
  downloadFails = false,
  installFails = false,
  extra = {},
}: UpdateServer = {}) {
  return installWindowHost({
    // The host answers null for 204 and for a version no newer than the running one.
    'updater|check': () => (offered === null ? null : { version: offered, notes: '', pub_date: '' }),
    'updater|download': () => {
      if (downloadFails) throw new Error('the package signature does not hold');
      return null;
    },
    'updater|install': () => {
      if (installFails) throw new Error('cannot move the new version into place');
      return null;
    },
    'process|restart': () => null,
    ...extra,
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  delete window.tarvelHost;
});

afterEach(() => {
  vi.useRealTimers();
  delete window.tarvelHost;
});

describe('the check cycle', () => {
  it('checks first after 30 seconds, never earlier, then every 5 minutes until stopped', async () => {
    const host = updateHost();
    const { следитьЗаОбновлениями } = await freshUpdate();
    const checks = () => host.names().filter((name) => name === 'updater|check').length;

    const stop = следитьЗаОбновлениями();
    await vi.advanceTimersByTimeAsync(30 * SECOND - 1);
    expect(checks()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(checks()).toBe(1);
    await vi.advanceTimersByTimeAsync(5 * MINUTE - 1);
    expect(checks()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(checks()).toBe(2);
    await vi.advanceTimersByTimeAsync(10 * MINUTE);
    expect(checks()).toBe(4);

    stop();
    await vi.advanceTimersByTimeAsync(60 * MINUTE);
    expect(checks()).toBe(4);
  });

  it('stopped before the first round, never checks', async () => {
    const host = updateHost();
    const { следитьЗаОбновлениями } = await freshUpdate();

    следитьЗаОбновлениями()();
    await vi.advanceTimersByTimeAsync(60 * MINUTE);
    expect(host.names()).toEqual([]);
  });

  it('runs in a browser too, every round answering false without asking anything', async () => {
    const { следитьЗаОбновлениями, проверитьОбновление, состояниеОбновления } = await freshUpdate();

    const stop = следитьЗаОбновлениями();
    await vi.advanceTimersByTimeAsync(30 * MINUTE);
    await expect(проверитьОбновление()).resolves.toBe(false);
    expect(состояниеОбновления().этап).toBe('нет');
    stop();
  });
});

describe('one round', () => {
  it('downloads an offered update at once and offers it, then never downloads it again', async () => {
    const host = updateHost({ offered: '1.0.2' });
    const { проверитьОбновление, состояниеОбновления } = await freshUpdate();

    await expect(проверитьОбновление()).resolves.toBe(true);
    expect(host.names()).toEqual(['updater|check', 'updater|download']);
    expect(состояниеОбновления()).toEqual({ этап: 'готово', версия: '1.0.2', отложеноДо: 0 });

    await expect(проверитьОбновление()).resolves.toBe(true);
    expect(host.names()).toEqual(['updater|check', 'updater|download']);
  });

  const nothingReady: { name: string; host: UpdateServer }[] = [
    { name: 'no update (204, or the running version)', host: { offered: null } },
    { name: 'a package whose signature does not hold', host: { offered: '1.0.2', downloadFails: true } },
    {
      name: 'a broken manifest',
      host: {
        extra: {
          'updater|check': () => {
            throw new Error('pub_date is not an RFC 3339 date-time');
          },
        },
      },
    },
    { name: 'an answer without a version', host: { extra: { 'updater|check': () => ({ notes: 'x' }) } } },
  ];

  it.each(nothingReady)('$name leaves the state "нет" silently', async ({ host }) => {
    updateHost(host);
    const { проверитьОбновление, состояниеОбновления } = await freshUpdate();

    await expect(проверитьОбновление()).resolves.toBe(false);
    expect(состояниеОбновления()).toEqual({ этап: 'нет', версия: null, отложеноДо: 0 });
  });

  it('tries again on the next round after a failed download', async () => {
    let downloads = 0;
    updateHost({
      offered: '1.0.2',
      extra: {
        'updater|download': () => {
          downloads += 1;
          if (downloads === 1) throw new Error('connection reset');
          return null;
        },
      },
    });
    const { проверитьОбновление, состояниеОбновления } = await freshUpdate();

    await expect(проверитьОбновление()).resolves.toBe(false);
    await expect(проверитьОбновление()).resolves.toBe(true);
    expect(состояниеОбновления().версия).toBe('1.0.2');
  });

  it('joins a round still running instead of downloading twice', async () => {
    let finishDownload: () => void = () => undefined;
    const host = updateHost({
      offered: '1.0.2',
      extra: {
        'updater|download': () =>
          new Promise<null>((resolve) => {
            finishDownload = () => {
              resolve(null);
            };
          }),
      },
    });
    const { проверитьОбновление } = await freshUpdate();

    const first = проверитьОбновление();
    const second = проверитьОбновление();
    await vi.advanceTimersByTimeAsync(0);
    finishDownload();

    await expect(Promise.all([first, second])).resolves.toEqual([true, true]);
    expect(host.names()).toEqual(['updater|check', 'updater|download']);
  });
});

describe('installing', () => {
  it('does nothing without a downloaded update', async () => {
    const host = updateHost();
    const { установитьОбновление, состояниеОбновления } = await freshUpdate();

    await установитьОбновление();
    expect(host.names()).toEqual([]);
    expect(состояниеОбновления().этап).toBe('нет');
  });

  it('installs and restarts, showing "ставится" meanwhile', async () => {
    const host = updateHost({ offered: '1.0.2' });
    const { проверитьОбновление, установитьОбновление, состояниеОбновления, подписатьсяНаОбновление } =
      await freshUpdate();
    await проверитьОбновление();
    const stages: string[] = [];
    подписатьсяНаОбновление(() => stages.push(состояниеОбновления().этап));

    await установитьОбновление();

    expect(host.names().slice(2)).toEqual(['updater|install', 'process|restart']);
    expect(stages).toEqual(['ставится']);
  });

  it('goes back to "готово" when installing fails, so the button can be pressed again', async () => {
    const host = updateHost({ offered: '1.0.2', installFails: true });
    const { проверитьОбновление, установитьОбновление, состояниеОбновления } = await freshUpdate();
    await проверитьОбновление();

    await установитьОбновление();

    expect(состояниеОбновления()).toEqual({ этап: 'готово', версия: '1.0.2', отложеноДо: 0 });
    expect(host.names().slice(2)).toEqual(['updater|install']);
  });

  it('after a failed restart, the next press restarts without installing the package again', async () => {
    let restarts = 0;
    const host = updateHost({
      offered: '1.0.2',
      extra: {
        'process|restart': () => {
          restarts += 1;
          if (restarts === 1) throw new Error('cannot restart');
          return null;
        },
      },
    });
    const { проверитьОбновление, установитьОбновление, состояниеОбновления } = await freshUpdate();
    await проверитьОбновление();

    await установитьОбновление();
    expect(состояниеОбновления().этап).toBe('готово');
    await установитьОбновление();

    expect(host.names().slice(2)).toEqual(['updater|install', 'process|restart', 'process|restart']);
  });
});

describe('postponing', () => {
  it('sets the strip aside for exactly two hours from now', async () => {
    const { отложитьОбновление, состояниеОбновления } = await freshUpdate();

    отложитьОбновление(1_000_000);
    expect(состояниеОбновления().отложеноДо).toBe(1_000_000 + 2 * 60 * MINUTE);
  });
});
