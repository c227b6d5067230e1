import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installWindowHost } from './fake-window-host';

// The desktop answer is cached per page load, so every case gets fresh modules.
async function freshDesktop() {
  vi.resetModules();
  return import('./desktop');
}

const BYTES = new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0xff, 0x00, 0x7f]);
const BYTES_BASE64 = 'UEsDBP8Afw==';

beforeEach(() => {
  delete window.tarvelHost;
});

afterEach(() => {
  delete window.tarvelHost;
});

describe('десктоп', () => {
  const cases = [
    { name: 'the window', answer: () => true, expected: true },
    { name: 'a host answering something else', answer: () => 'да', expected: false },
    {
      name: 'a host failing',
      answer: () => {
        throw new Error('мост не готов');
      },
      expected: false,
    },
  ];

  it.each(cases)('$name → $expected, asked once for ten questions', async ({ answer, expected }) => {
    const host = installWindowHost({ это_десктоп: answer });
    const { десктоп } = await freshDesktop();

    const answers = await Promise.all(Array.from({ length: 10 }, () => десктоп()));

    expect(new Set(answers)).toEqual(new Set([expected]));
    expect(host.calls.filter(({ name }) => name === 'это_десктоп')).toHaveLength(1);
  });

  it('is false in a browser', async () => {
    const { десктоп } = await freshDesktop();
    await expect(десктоп()).resolves.toBe(false);
  });
});

describe('сохранитьФайл', () => {
  it('downloads through a link in a browser, without any dialog', async () => {
    // jsdom has no blob addresses; the stand-in is removed after the case.
    const createObjectURL = vi.fn<(blob: Blob) => string>(() => 'blob:tarvel/1');
    vi.stubGlobal(
      'URL',
      class extends URL {
        static override createObjectURL = createObjectURL;
        static override revokeObjectURL = vi.fn();
      },
    );
    const clicked: { href: string; download: string; attached: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download, attached: this.isConnected });
    });
    const { сохранитьФайл } = await freshDesktop();
    const blob = new Blob([BYTES]);

    await expect(сохранитьФайл(blob, 'Реестр выплат 08.2026.xlsx')).resolves.toBe(true);

    expect(createObjectURL).toHaveBeenCalledWith(blob);
    expect(clicked).toEqual([
      { href: 'blob:tarvel/1', download: 'Реестр выплат 08.2026.xlsx', attached: true },
    ]);
    expect(document.querySelector('a[download]')).toBeNull();
  });

  it('asks where to save in the window and writes the bytes there', async () => {
    const host = installWindowHost({
      'dialog|save': () => '/Users/fd/Documents/Сводка.xlsx',
      'fs|write_file': () => null,
    });
    const { сохранитьФайл } = await freshDesktop();

    await expect(сохранитьФайл(new Blob([BYTES]), 'Сводка 08.2026.xlsx')).resolves.toBe(true);

    expect(host.calls.slice(1)).toEqual([
      {
        name: 'dialog|save',
        args: {
          defaultPath: 'Сводка 08.2026.xlsx',
          filters: [{ name: 'Книга Excel', extensions: ['xlsx'] }],
        },
      },
      { name: 'fs|write_file', args: { path: '/Users/fd/Documents/Сводка.xlsx', contents: BYTES_BASE64 } },
    ]);
  });

  it.each([null, ''])('answers false and writes nothing when the dialog is closed (%j)', async (answer) => {
    const host = installWindowHost({ 'dialog|save': () => answer, 'fs|write_file': () => null });
    const { сохранитьФайл } = await freshDesktop();

    await expect(сохранитьФайл(BYTES, 'Сводка.xlsx')).resolves.toBe(false);
    expect(host.names()).toEqual(['dialog|save']);
  });

  it('passes a failed write on with the host’s text', async () => {
    installWindowHost({
      'dialog|save': () => '/Users/fd/Documents/x.xlsx',
      'fs|write_file': () => {
        throw new Error('Permission denied');
      },
    });
    const { сохранитьФайл } = await freshDesktop();

    await expect(сохранитьФайл(BYTES, 'x.xlsx')).rejects.toThrow('Permission denied');
  });

  it('carries files longer than one encoding chunk intact', async () => {
    const big = new Uint8Array(70_000).map((_, index) => (index * 31) % 256);
    let written = '';
    installWindowHost({
      'dialog|save': () => '/Users/fd/Documents/big.xlsx',
      'fs|write_file': (args) => {
        written = String(args?.contents);
        return null;
      },
    });
    const { сохранитьФайл } = await freshDesktop();

    await сохранитьФайл(new Blob([big]), 'big.xlsx');

    expect(Uint8Array.from(atob(written), (char) => char.charCodeAt(0))).toEqual(big);
  });
});

describe('напечатать', () => {
  it('uses the browser’s own print outside the window', async () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const { напечатать } = await freshDesktop();

    await напечатать();
    expect(print).toHaveBeenCalledTimes(1);
  });

  it('asks the window to print, and passes its failure on', async () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    let fails = false;
    const host = installWindowHost({
      печать_окна: () => {
        if (fails) throw new Error('не удалось открыть печать: нет принтера');
        return null;
      },
    });
    const { напечатать } = await freshDesktop();

    await напечатать();
    fails = true;
    await expect(напечатать()).rejects.toThrow('не удалось открыть печать: нет принтера');

    expect(host.names()).toEqual(['печать_окна', 'печать_окна']);
    expect(print).not.toHaveBeenCalled();
  });
});

describe('уведомить', () => {
  it('answers false in a browser without asking for any permission', async () => {
    const requestPermission = vi.fn(() => Promise.resolve('granted'));
    vi.stubGlobal('Notification', Object.assign(vi.fn(), { permission: 'default', requestPermission }));
    const { уведомить } = await freshDesktop();

    await expect(уведомить('Тарвел', 'Готово')).resolves.toBe(false);
    expect(requestPermission).not.toHaveBeenCalled();
  });

  const cases: {
    name: string;
    granted: unknown;
    requested?: unknown;
    notifyFails?: boolean;
    shown: boolean;
    commands: string[];
  }[] = [
    {
      name: 'permitted',
      granted: true,
      shown: true,
      commands: ['notification|is_permission_granted', 'notification|notify'],
    },
    {
      name: 'permitted on request',
      granted: false,
      requested: 'granted',
      shown: true,
      commands: [
        'notification|is_permission_granted',
        'notification|request_permission',
        'notification|notify',
      ],
    },
    {
      name: 'refused on request',
      granted: false,
      requested: 'denied',
      shown: false,
      commands: ['notification|is_permission_granted', 'notification|request_permission'],
    },
    {
      name: 'permitted but the system fails to show it',
      granted: true,
      notifyFails: true,
      shown: false,
      commands: ['notification|is_permission_granted', 'notification|notify'],
    },
  ];

  it.each(cases)(
    'in the window, $name → $shown',
    async ({ granted, requested, notifyFails, shown, commands }) => {
      const host = installWindowHost({
        'notification|is_permission_granted': () => granted,
        'notification|request_permission': () => requested,
        'notification|notify': () => {
          if (notifyFails === true) throw new Error('org.freedesktop.Notifications not found');
          return null;
        },
      });
      const { уведомить } = await freshDesktop();

      await expect(уведомить('Тарвел', 'Ведомость утверждена')).resolves.toBe(shown);
      expect(host.names()).toEqual(commands);
      if (commands.includes('notification|notify')) {
        expect(host.calls.at(-1)?.args).toEqual({ title: 'Тарвел', body: 'Ведомость утверждена' });
      }
    },
  );
});
