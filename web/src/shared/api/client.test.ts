import { delay, http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { ApiError } from './api-error';
import {
  request,
  requestFile,
  requestUpload,
  setAccessTokenSource,
  setRefreshHandler,
  type RequestOptions,
} from './client';
import { setServerAddress } from './server-address';
import { NETWORK_ENVELOPE } from './wire';

const SERVER = 'http://server.test';
const server = setupServer();

beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
afterEach(() => {
  server.resetHandlers();
  setRefreshHandler(null);
  setAccessTokenSource(null);
});
afterAll(() => {
  server.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress(SERVER);
});

async function failureOf(promise: Promise<unknown>): Promise<unknown> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error('the request was expected to fail');
}

async function apiFailureOf(promise: Promise<unknown>): Promise<ApiError> {
  const error = await failureOf(promise);
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}

describe('request: what goes out', () => {
  interface Seen {
    method: string;
    contentType: string | null;
    authorization: string | null;
    idempotencyKey: string | null;
    body: string;
  }

  beforeEach(() => {
    server.use(
      http.all(`${SERVER}/api/v1/echo`, async ({ request: sent }) =>
        HttpResponse.json({
          method: sent.method,
          contentType: sent.headers.get('Content-Type'),
          authorization: sent.headers.get('Authorization'),
          idempotencyKey: sent.headers.get('Idempotency-Key'),
          body: await sent.text(),
        } satisfies Seen),
      ),
    );
  });

  const cases: { name: string; token: string | null; options: RequestOptions; expected: Partial<Seen> }[] = [
    {
      name: 'a plain read is a signed GET without a content type',
      token: 'access-1',
      options: {},
      expected: { method: 'GET', contentType: null, authorization: 'Bearer access-1', body: '' },
    },
    {
      name: 'a body makes a JSON POST',
      token: 'access-1',
      options: { body: { amount: 150000, note: 'аванс' } },
      expected: {
        method: 'POST',
        contentType: 'application/json',
        body: '{"amount":150000,"note":"аванс"}',
      },
    },
    {
      name: 'a named method wins over the default',
      token: null,
      options: { method: 'PATCH', body: { version: 3 } },
      expected: { method: 'PATCH', contentType: 'application/json' },
    },
    {
      name: 'the idempotency key travels in its header',
      token: null,
      options: { body: {}, idempotencyKey: 'key-7' },
      expected: { idempotencyKey: 'key-7' },
    },
    {
      name: 'no token, no authorisation header',
      token: null,
      options: {},
      expected: { authorization: null },
    },
    {
      name: 'auth: false leaves the token out even when there is one',
      token: 'access-1',
      options: { auth: false, body: {} },
      expected: { authorization: null },
    },
  ];

  it.each(cases)('$name', async ({ token, options, expected }) => {
    setAccessTokenSource(() => token);
    const seen = await request<Seen>('/api/v1/echo', options);
    expect(seen).toMatchObject(expected);
  });

  it('a form goes out as multipart with the boundary the transport chose', async () => {
    const form = new FormData();
    form.append('title', 'Чек за бензин');
    const seen = await requestUpload<Seen>('/api/v1/echo', form);

    expect(seen.method).toBe('POST');
    expect(seen.contentType).toMatch(/^multipart\/form-data; boundary=\S+$/);
    expect(seen.body).toContain('Чек за бензин');
  });

  it('a GET with a body is a fault in the program, not a lost connection', async () => {
    const error = await failureOf(request('/api/v1/echo', { method: 'GET', body: { q: 1 } }));
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toBeInstanceOf(Error);
  });

  it('takes the address in force at the moment of each request', async () => {
    server.use(http.get('http://other.test/api/v1/echo', () => HttpResponse.json({ from: 'other' })));
    await expect(request('/api/v1/echo')).resolves.toMatchObject({ method: 'GET' });

    setServerAddress('http://other.test');
    await expect(request('/api/v1/echo')).resolves.toEqual({ from: 'other' });
  });
});

describe('request: what comes back', () => {
  it('204 gives nothing without reading a body', async () => {
    server.use(http.delete(`${SERVER}/api/v1/thing`, () => new HttpResponse(null, { status: 204 })));
    await expect(request('/api/v1/thing', { method: 'DELETE' })).resolves.toBeUndefined();
  });

  const failures: {
    name: string;
    answer: () => Response;
    status: number | null;
    envelope: Record<string, unknown>;
    /** false: the envelope has more members than the case names. */
    exact?: false;
  }[] = [
    {
      name: 'a proxy page in front of the server',
      answer: () => HttpResponse.html('<html><body>502 Bad Gateway</body></html>', { status: 502 }),
      status: 502,
      envelope: {
        code: 'http_502',
        message: 'сервер ответил ошибкой без пояснения',
        next_action: 'повторите действие; не помогло — сообщите администратору',
      },
    },
    {
      name: 'an envelope with fields and members of its own',
      answer: () =>
        HttpResponse.json(
          {
            code: 'validation_failed',
            message: 'Проверьте поля',
            fields: { amount: 'больше остатка', note: 'пусто' },
            request_id: 'r-1',
          },
          { status: 422 },
        ),
      status: 422,
      envelope: {
        code: 'validation_failed',
        message: 'Проверьте поля',
        fields: { amount: 'больше остатка', note: 'пусто' },
        request_id: 'r-1',
      },
    },
    {
      name: 'JSON that is not an envelope',
      answer: () => HttpResponse.json({ error: 'oops' }, { status: 500 }),
      status: 500,
      envelope: { code: 'http_500' },
      exact: false,
    },
    {
      name: 'no response at all',
      answer: () => HttpResponse.error(),
      status: null,
      envelope: { ...NETWORK_ENVELOPE },
    },
    {
      name: 'a success that is not JSON (a web page at that address)',
      answer: () => HttpResponse.html('<!doctype html><title>Тарвел</title>'),
      status: 200,
      envelope: {
        code: 'unreadable_response',
        message: 'сервер прислал ответ, который программа не понимает',
      },
      exact: false,
    },
  ];

  it.each(failures)('$name becomes an ApiError', async ({ answer, status, envelope, exact }) => {
    server.use(http.get(`${SERVER}/api/v1/thing`, answer));
    const error = await apiFailureOf(request('/api/v1/thing'));

    expect(error.status).toBe(status);
    expect(error.isNetworkError).toBe(status === null);
    expect(error.envelope).toEqual(exact === false ? expect.objectContaining(envelope) : envelope);
    expect(error.code).toBe(envelope.code);
    expect(error.message).toBe(error.envelope.message);
  });
});

describe('request: an envelope is checked on arrival', () => {
  // Screens put `hint` and `next_action` on screen as text and forms read `fields` as messages: a member of
  // another shape would break the screen that shows the refusal. Such a member is dropped; the rest of the
  // envelope, members the type does not name included, arrives as sent.
  const REFUSAL = { code: 'validation_failed', message: 'Проверьте поля' };
  const cases: { name: string; sent: Record<string, unknown>; arrives: Record<string, unknown> }[] = [
    {
      name: 'a hint that is a number',
      sent: { ...REFUSAL, hint: 42, next_action: 'исправьте сумму' },
      arrives: { ...REFUSAL, next_action: 'исправьте сумму' },
    },
    {
      name: 'a hint that is a list',
      sent: { ...REFUSAL, hint: ['остаток', 'лимит'] },
      arrives: REFUSAL,
    },
    {
      name: 'a next step that is an object',
      sent: { ...REFUSAL, hint: 'остаток 500,00', next_action: { text: 'повторите' } },
      arrives: { ...REFUSAL, hint: 'остаток 500,00' },
    },
    {
      name: 'a hint and a next step that are null',
      sent: { ...REFUSAL, hint: null, next_action: null, request_id: 'r-1' },
      arrives: { ...REFUSAL, request_id: 'r-1' },
    },
    {
      name: 'fields that are a list of names',
      sent: { ...REFUSAL, fields: ['amount', 'note'] },
      arrives: REFUSAL,
    },
    {
      name: 'fields that are a text',
      sent: { ...REFUSAL, fields: 'amount' },
      arrives: REFUSAL,
    },
    {
      name: 'fields whose messages are not all texts',
      sent: { ...REFUSAL, fields: { amount: 'больше остатка', note: 5, date: { day: 'пусто' } } },
      arrives: { ...REFUSAL, fields: { amount: 'больше остатка' } },
    },
    {
      name: 'fields without a single text message',
      sent: { ...REFUSAL, fields: { amount: null, note: ['пусто'] } },
      arrives: REFUSAL,
    },
    {
      name: 'details that are not a record',
      sent: { ...REFUSAL, details: 'r-1' },
      arrives: REFUSAL,
    },
  ];

  it.each(cases)('$name: the malformed member is dropped', async ({ sent, arrives }) => {
    server.use(http.post(`${SERVER}/api/v1/thing`, () => HttpResponse.json(sent, { status: 422 })));
    const error = await apiFailureOf(request('/api/v1/thing', { body: {} }));

    expect(error.status).toBe(422);
    expect(error.envelope).toEqual(arrives);
  });
});

describe('request: cancellation', () => {
  beforeEach(() => {
    server.use(
      http.get(`${SERVER}/api/v1/slow`, async () => {
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
  });

  it('passes the caller’s cancellation on unchanged, in flight or before sending', async () => {
    const reason = new DOMException('экран закрыт', 'AbortError');

    const inFlight = new AbortController();
    const pending = failureOf(request('/api/v1/slow', { signal: inFlight.signal }));
    inFlight.abort(reason);
    expect(await pending).toBe(reason);

    const early = new AbortController();
    early.abort(reason);
    expect(await failureOf(request('/api/v1/slow', { signal: early.signal }))).toBe(reason);
  });
});

describe('request: an expired access token', () => {
  // A server whose tokens are "old" until renewal hands out "new"; it counts what it was asked.
  function tokenServer(path = '/api/v1/data') {
    const calls = { data: 0 };
    server.use(
      http.all(`${SERVER}${path}`, ({ request: sent }) => {
        calls.data += 1;
        return sent.headers.get('Authorization') === 'Bearer new'
          ? HttpResponse.json({ ok: true })
          : HttpResponse.json({ code: 'token_expired', message: 'Сессия истекла' }, { status: 401 });
      }),
    );
    return calls;
  }

  function session(renewal: () => Promise<boolean>) {
    let token = 'old';
    const handler = vi.fn(async () => {
      const alive = await renewal();
      if (alive) token = 'new';
      return alive;
    });
    setAccessTokenSource(() => token);
    setRefreshHandler(handler);
    return handler;
  }

  it('renews once and repeats the request once', async () => {
    const calls = tokenServer();
    const handler = session(() => Promise.resolve(true));

    await expect(request('/api/v1/data')).resolves.toEqual({ ok: true });
    expect(handler).toHaveBeenCalledTimes(1);
    expect(calls.data).toBe(2);
  });

  const refusals: {
    name: string;
    options: RequestOptions;
    renewal: () => Promise<boolean>;
    renewals: number;
  }[] = [
    { name: 'the renewal fails', options: {}, renewal: () => Promise.resolve(false), renewals: 1 },
    {
      name: 'the renewal breaks',
      options: {},
      renewal: () => Promise.reject(new Error('хранилище недоступно')),
      renewals: 1,
    },
    {
      name: 'the request forbids renewal (sign-in, renewal, sign-out)',
      options: { retryOn401: false, body: {} },
      renewal: () => Promise.resolve(true),
      renewals: 0,
    },
    {
      name: 'the request is unsigned',
      options: { auth: false },
      renewal: () => Promise.resolve(true),
      renewals: 0,
    },
  ];

  it.each(refusals)('ends with the 401 itself when $name', async ({ options, renewal, renewals }) => {
    const calls = tokenServer();
    const handler = session(renewal);

    const error = await apiFailureOf(request('/api/v1/data', options));
    expect(error.status).toBe(401);
    expect(error.code).toBe('token_expired');
    expect(handler).toHaveBeenCalledTimes(renewals);
    expect(calls.data).toBe(1);
  });

  it('ends with a 401 that survives a successful renewal, without a second renewal', async () => {
    server.use(
      http.get(`${SERVER}/api/v1/data`, () =>
        HttpResponse.json({ code: 'forbidden_session', message: 'Сессия отозвана' }, { status: 401 }),
      ),
    );
    const handler = session(() => Promise.resolve(true));

    const error = await apiFailureOf(request('/api/v1/data'));
    expect(error.code).toBe('forbidden_session');
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it('three requests that meet 401 together share one renewal and each repeats once', async () => {
    const calls = tokenServer();
    let finish: (alive: boolean) => void = () => undefined;
    const handler = session(
      () =>
        new Promise<boolean>((resolve) => {
          finish = resolve;
        }),
    );

    const all = Promise.all([request('/api/v1/data'), request('/api/v1/data'), request('/api/v1/data')]);
    await vi.waitFor(() => {
      expect(calls.data).toBe(3);
    });
    finish(true);

    await expect(all).resolves.toEqual([{ ok: true }, { ok: true }, { ok: true }]);
    expect(handler).toHaveBeenCalledTimes(1);
    expect(calls.data).toBe(6);
  });

  it('a 401 that arrives after another request already renewed repeats without a second renewal', async () => {
    const calls = tokenServer();
    // The slow request leaves with the old token and its 401 comes back only after the renewal has finished.
    server.use(
      http.get(`${SERVER}/api/v1/slow`, async ({ request: sent }) => {
        const authorised = sent.headers.get('Authorization') === 'Bearer new';
        if (!authorised) await delay(50);
        return authorised
          ? HttpResponse.json({ slow: true })
          : HttpResponse.json({ code: 'token_expired', message: 'Сессия истекла' }, { status: 401 });
      }),
    );
    const handler = session(() => Promise.resolve(true));

    const slow = request('/api/v1/slow');
    await expect(request('/api/v1/data')).resolves.toEqual({ ok: true });
    await expect(slow).resolves.toEqual({ slow: true });
    expect(handler).toHaveBeenCalledTimes(1);
    expect(calls.data).toBe(2);
  });
});

describe('requestFile', () => {
  const cases: { name: string; disposition: string | null; fallback?: string; filename: string }[] = [
    {
      name: 'the UTF-8 name wins over the plain one',
      disposition: `attachment; filename*=UTF-8''%D0%92%D0%B5%D0%B4.xlsx; filename=ved.xlsx`,
      filename: 'Вед.xlsx',
    },
    {
      name: 'a name that climbs out of the folder keeps only its last part',
      disposition: 'attachment; filename="../../Library/LaunchAgents/x.plist"',
      filename: 'x.plist',
    },
    {
      name: 'no header gives the caller’s fallback',
      disposition: null,
      fallback: 'ведомость.xlsx',
      filename: 'ведомость.xlsx',
    },
    { name: 'no header and no fallback gives "file"', disposition: null, filename: 'file' },
  ];

  it.each(cases)('$name', async ({ disposition, fallback, filename }) => {
    const bytes = new Uint8Array([0x50, 0x4b, 0x03, 0x04]);
    server.use(
      http.get(
        `${SERVER}/api/v1/reports/1/export`,
        () =>
          new HttpResponse(bytes, {
            headers: disposition === null ? {} : { 'Content-Disposition': disposition },
          }),
      ),
    );
    const file = await requestFile(
      '/api/v1/reports/1/export',
      {},
      ...(fallback === undefined ? [] : [fallback]),
    );

    expect(file.filename).toBe(filename);
    expect(new Uint8Array(await file.blob.arrayBuffer())).toEqual(bytes);
  });

  it('a refused download is an ApiError like any other', async () => {
    server.use(
      http.get(`${SERVER}/api/v1/reports/1/export`, () =>
        HttpResponse.json({ code: 'forbidden', message: 'Нет права на отчёт' }, { status: 403 }),
      ),
    );
    const error = await apiFailureOf(requestFile('/api/v1/reports/1/export'));
    expect(error.status).toBe(403);
    expect(error.code).toBe('forbidden');
  });
});
