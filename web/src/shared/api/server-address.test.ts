import { delay, http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { normalizeServerAddress, SERVER_ADDRESS_STORAGE_KEY } from './server-address';

// The address kept in memory after a failed storage write lives as long as the page, so every case that touches
// it gets a fresh copy of the module, as a fresh start of the program would.
async function freshModule() {
  vi.resetModules();
  return import('./server-address');
}

beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
});

describe('normalizeServerAddress', () => {
  const cases: [typed: string, normalised: string][] = [
    ['', ''],
    ['   ', ''],
    ['https://tarvel.example.ru///', 'https://tarvel.example.ru'],
    ['  HTTP://Tarvel.Example.ru/base// ', 'HTTP://Tarvel.Example.ru/base'],
    ['http://10.0.0.5:8000/', 'http://10.0.0.5:8000'],
    ['localhost', 'http://localhost'],
    ['LOCALHOST:8000', 'http://LOCALHOST:8000'],
    ['127.0.0.1:55800', 'http://127.0.0.1:55800'],
    ['10.0.0.5', 'http://10.0.0.5'],
    ['192.168.1.10:8000/', 'http://192.168.1.10:8000'],
    // A path means a proxied deployment, which has a certificate.
    ['10.0.0.5/api', 'https://10.0.0.5/api'],
    ['tarvel.example.ru', 'https://tarvel.example.ru'],
    ['server:8443', 'https://server:8443'],
    ['localhost.example.ru', 'https://localhost.example.ru'],
  ];

  it.each(cases)('%j → %j', (typed, normalised) => {
    expect(normalizeServerAddress(typed)).toBe(normalised);
  });
});

describe('the address in force', () => {
  const cases: {
    name: string;
    stored: string | null;
    buildDefault?: string;
    production: boolean;
    protocol?: string;
    address: string;
    custom: boolean;
  }[] = [
    {
      name: 'a stored address wins over everything',
      stored: 'https://tarvel.example.ru',
      buildDefault: 'https://trial.example.ru',
      production: true,
      address: 'https://tarvel.example.ru',
      custom: true,
    },
    {
      name: 'a stored value written by hand is normalised on the way out',
      stored: '10.0.0.5:8000/',
      production: false,
      address: 'http://10.0.0.5:8000',
      custom: true,
    },
    {
      name: 'the build default comes next',
      stored: null,
      buildDefault: 'trial.example.ru/',
      production: true,
      address: 'https://trial.example.ru',
      custom: false,
    },
    {
      name: 'a blank build default counts as not set',
      stored: '',
      buildDefault: '  ',
      production: false,
      address: 'http://127.0.0.1:55800',
      custom: false,
    },
    {
      name: 'a production page served over the web talks to its own origin',
      stored: null,
      production: true,
      address: '',
      custom: false,
    },
    {
      name: 'a production page in the desktop window falls back to the demo server',
      stored: null,
      production: true,
      protocol: 'tarvel:',
      address: 'http://127.0.0.1:55800',
      custom: false,
    },
    {
      name: 'a development build never uses its own origin',
      stored: null,
      production: false,
      address: 'http://127.0.0.1:55800',
      custom: false,
    },
  ];

  it.each(cases)('$name', async ({ stored, buildDefault, production, protocol, address, custom }) => {
    if (stored !== null) localStorage.setItem(SERVER_ADDRESS_STORAGE_KEY, stored);
    vi.stubGlobal('tarvelBuild', { defaultServerAddress: buildDefault ?? '' });
    vi.stubEnv('PROD', production);
    vi.stubEnv('DEV', !production);
    if (protocol !== undefined) vi.stubGlobal('location', { protocol, origin: `${protocol}//localhost` });

    const { serverAddress, serverAddressIsCustom } = await freshModule();
    expect(serverAddress()).toBe(address);
    expect(serverAddressIsCustom()).toBe(custom);
  });
});

describe('setServerAddress', () => {
  it('stores the normalised form; spaces only remove it and the build default is in force again', async () => {
    vi.stubGlobal('tarvelBuild', { defaultServerAddress: 'https://trial.example.ru' });
    const { serverAddress, serverAddressIsCustom, setServerAddress } = await freshModule();

    setServerAddress(' 192.168.1.10:8000/ ');
    expect(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY)).toBe('http://192.168.1.10:8000');
    expect(serverAddress()).toBe('http://192.168.1.10:8000');

    setServerAddress('   ');
    expect(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY)).toBeNull();
    expect(serverAddress()).toBe('https://trial.example.ru');
    expect(serverAddressIsCustom()).toBe(false);
  });

  it('keeps the address for this run when storage refuses the write, removal included', async () => {
    localStorage.setItem(SERVER_ADDRESS_STORAGE_KEY, 'https://old.example.ru');
    const { serverAddress, serverAddressIsCustom, setServerAddress } = await freshModule();
    const refuse = () => {
      throw new DOMException('хранилище заполнено', 'QuotaExceededError');
    };
    const write = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(refuse);
    const remove = vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(refuse);

    expect(() => {
      setServerAddress('new.example.ru');
    }).not.toThrow();
    expect(serverAddress()).toBe('https://new.example.ru');

    setServerAddress('');
    expect(serverAddress()).toBe('http://127.0.0.1:55800');
    expect(serverAddressIsCustom()).toBe(false);

    // Once storage works again, what it holds is in force.
    write.mockRestore();
    remove.mockRestore();
    setServerAddress('10.0.0.5');
    expect(serverAddress()).toBe('http://10.0.0.5');
    expect(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY)).toBe('http://10.0.0.5');
  });

  it('treats storage that cannot be read as "not set"', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('нет доступа', 'SecurityError');
    });
    const { serverAddress, serverAddressIsCustom } = await freshModule();
    expect(serverAddress()).toBe('http://127.0.0.1:55800');
    expect(serverAddressIsCustom()).toBe(false);
  });
});

describe('checkServerAddress', () => {
  const server = setupServer();
  beforeAll(() => {
    server.listen({ onUnhandledRequest: 'error' });
  });
  afterEach(() => {
    server.resetHandlers();
    vi.useRealTimers();
  });
  afterAll(() => {
    server.close();
  });

  const HEALTH = 'http://10.0.0.5:8000/api/v1/health';

  const cases: {
    name: string;
    answer?: () => Response | Promise<Response>;
    typed?: string;
    reason?: string;
  }[] = [
    { name: 'our server', answer: () => HttpResponse.json({ status: 'ok' }) },
    {
      name: 'our server whose status is null',
      answer: () => HttpResponse.json({ status: null, version: 2 }),
    },
    { name: 'an empty address', typed: '   ', reason: 'адрес пустой' },
    {
      name: 'a refusal',
      answer: () => HttpResponse.json({ status: 'down' }, { status: 503 }),
      reason: 'сервер ответил 503',
    },
    {
      name: 'an HTML page',
      answer: () => HttpResponse.html('<!doctype html><title>Роутер</title>'),
      reason: 'по адресу отвечает не сервер Тарвела',
    },
    {
      name: 'a JSON array',
      answer: () => HttpResponse.json([{ status: 'ok' }]),
      reason: 'по адресу отвечает не сервер Тарвела',
    },
    {
      name: 'a JSON scalar',
      answer: () => HttpResponse.json('ok'),
      reason: 'по адресу отвечает не сервер Тарвела',
    },
    {
      name: 'an object without "status"',
      answer: () => HttpResponse.json({ healthy: true }),
      reason: 'по адресу отвечает не сервер Тарвела',
    },
    {
      name: 'nobody at all',
      answer: () => HttpResponse.error(),
      reason: 'по этому адресу никто не отвечает',
    },
  ];

  it.each(cases)('$name', async ({ answer, typed, reason }) => {
    const asked = vi.fn();
    server.use(
      http.get(HEALTH, ({ request }) => {
        asked(request.headers.get('Authorization'));
        return answer?.() ?? HttpResponse.error();
      }),
    );
    const { checkServerAddress } = await freshModule();

    const check = await checkServerAddress(typed ?? ' 10.0.0.5:8000/ ');
    expect(check).toEqual(reason === undefined ? { ok: true } : { ok: false, reason });
    // Unsigned, and never sent for an empty address.
    expect(asked.mock.calls).toEqual(typed === undefined ? [[null]] : []);
  });

  it('gives up after five seconds with its own reason, not "nobody answers"', async () => {
    vi.useFakeTimers();
    server.use(
      http.get(HEALTH, async () => {
        await delay('infinite');
        return HttpResponse.json({ status: 'ok' });
      }),
    );
    const { checkServerAddress } = await freshModule();

    let settled = false;
    const check = checkServerAddress('10.0.0.5:8000').finally(() => {
      settled = true;
    });
    await vi.advanceTimersByTimeAsync(4999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);

    await expect(check).resolves.toEqual({
      ok: false,
      reason: 'сервер не ответил за пять секунд: проверьте адрес и сеть',
    });
  });
});
