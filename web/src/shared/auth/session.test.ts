import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeAuthServer, TEST_SERVER, userPayload, type FakeAuthServer } from './fake-auth-server';
import { fakeHost, type FakeHost } from './fake-host';
import { RENEWAL_ENTRY } from './renewal-store';
import { proactiveRenewalDelay, renewalRetryDelay, SIGN_OUT_NOTICE_LIMIT_MS } from './session';

const network = setupServer();
const OTHER_SERVER = 'http://other.test';
const PHRASE = 'верный-конь';

beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  network.close();
});
beforeEach(() => {
  localStorage.clear();
  delete window.tarvelHost;
  // Renewal timers of a case never fire unless the case moves the clock, so no case leaks into the next.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});
afterEach(() => {
  network.resetHandlers();
  vi.useRealTimers();
});

let server: FakeAuthServer;

// Every case is a fresh page: the session, the request door, the bridge and the token store are all state of
// their modules.
// The server lives on between pages of one case, as it does between runs of the program.
async function freshPage(host?: FakeHost, sameServer = false) {
  vi.resetModules();
  if (host !== undefined) window.tarvelHost = host;
  if (!sameServer) {
    server = fakeAuthServer({
      finance: { password: PHRASE, user: userPayload() },
      other: { password: PHRASE, user: userPayload({ id: 'user-b', display_name: 'Панова Ксения' }) },
    });
    server.people = { 'user-a': ['Жуков Дмитрий'], 'user-b': ['Фролова Марина'] };
    network.use(...server.handlers);
  }
  const session = await import('./session');
  const client = await import('@/shared/api/client');
  const address = await import('@/shared/api/server-address');
  const store = await import('./renewal-store');
  address.setServerAddress(TEST_SERVER);
  session.installSession();
  const forgotten = vi.fn();
  session.setForgetHandler(forgotten);
  return { session, client, address, store, forgotten };
}

async function signedIn(host?: FakeHost) {
  const page = await freshPage(host);
  await page.session.login('finance', PHRASE);
  return page;
}

describe('proactive renewal delay', () => {
  it.each([
    { life: 30, delay: 5_000, why: 'a life under a minute gets the 5-second floor' },
    { life: 3600, delay: 3_540_000, why: 'a minute before expiry' },
    { life: 65, delay: 5_000, why: 'the floor also covers a life just over a minute' },
    { life: 40 * 24 * 3600, delay: 24 * 3600 * 1000, why: 'a 40-day life is clamped to a day' },
    { life: 0, delay: 5_000, why: 'an already expired token' },
    { life: Number.NaN, delay: 5_000, why: 'a life that is not a number' },
  ])('$life s → $delay ms: $why', ({ life, delay }) => {
    expect(proactiveRenewalDelay(life)).toBe(delay);
  });

  it.each([
    { life: 30, delay: 5_000 },
    { life: 3600, delay: 3_540_000 },
    { life: 40 * 24 * 3600, delay: 24 * 3600 * 1000 },
  ])('a token living $life s is renewed after $delay ms, not before', async ({ life, delay }) => {
    const page = await freshPage();
    server.expiresIn = life;
    await page.session.login('finance', PHRASE);

    await vi.advanceTimersByTimeAsync(delay - 1);
    expect(server.renewals).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => {
      expect(server.renewals).toHaveLength(1);
    });
    await vi.waitFor(() => {
      expect(page.session.getSession().accessToken).toBe('access-2');
    });
    expect(page.session.getSession().status).toBe('authenticated');
  });
});

describe('single-flight renewal', () => {
  it('three reads answered 401 at once share one renewal and are each repeated once', async () => {
    const page = await signedIn();
    server.expireAccessTokens();

    const answers = await Promise.all([1, 2, 3].map(() => page.client.request('/api/v1/employees')));

    expect(answers).toHaveLength(3);
    expect(server.renewals).toEqual(['renewal-1']);
    expect(server.peopleRequests.map((seen) => seen.authorization)).toEqual([
      'Bearer access-1',
      'Bearer access-1',
      'Bearer access-1',
      'Bearer access-2',
      'Bearer access-2',
      'Bearer access-2',
    ]);
  });

  it('the timer, a 401 and the start-up restore arriving together send one renewal', async () => {
    const page = await signedIn();
    server.renewalDelayMs = 100;

    const results = Promise.all([
      page.session.refreshSession(),
      page.session.refreshSession(),
      page.session.restoreSession(),
    ]);
    await vi.waitFor(() => {
      expect(server.renewals).toHaveLength(1);
    });
    await vi.advanceTimersByTimeAsync(100);

    expect(await results).toEqual([true, true, true]);
    expect(server.renewals).toEqual(['renewal-1']);
    // The next call after it ended is a new renewal, with the new token.
    server.renewalDelayMs = 0;
    expect(await page.session.refreshSession()).toBe(true);
    expect(server.renewals).toEqual(['renewal-1', 'renewal-2']);
  });
});

const SIGNED_IN_AS_BEFORE = { status: 'authenticated', accessToken: 'access-1', user: { id: 'user-a' } };
const SIGNED_OUT = { status: 'anonymous', accessToken: null, user: null };

describe('a failed renewal', () => {
  it.each([
    { outcome: 401, kept: false, session: SIGNED_OUT, why: 'the server refused the token' },
    { outcome: 400, kept: false, session: SIGNED_OUT, why: 'the server refused the request' },
    {
      outcome: 503,
      kept: true,
      session: SIGNED_IN_AS_BEFORE,
      why: 'a restarting server must not sign every client out',
    },
    {
      outcome: 500,
      kept: true,
      session: SIGNED_IN_AS_BEFORE,
      why: 'a server fault says nothing about the token',
    },
    {
      outcome: 429,
      kept: true,
      session: SIGNED_IN_AS_BEFORE,
      why: 'too many requests asks to come back later',
    },
    { outcome: 'network', kept: true, session: SIGNED_IN_AS_BEFORE, why: 'no answer at all' },
  ] as const)(
    '$outcome while the access token lives: token kept = $kept, session $session.status ($why)',
    async ({ outcome, kept, session }) => {
      const host = fakeHost();
      const page = await signedIn(host);
      server.renewalOutcome = outcome;

      expect(await page.session.refreshSession()).toBe(false);

      expect(page.session.getSession()).toMatchObject(session);
      expect((await page.store.readRenewal())?.token).toBe(kept ? 'renewal-1' : undefined);
      expect(host.entries.has(RENEWAL_ENTRY)).toBe(kept);
    },
  );

  it('at start there is no session to keep: without an answer the person signs in, the token stays', async () => {
    const host = fakeHost({ [RENEWAL_ENTRY]: JSON.stringify({ token: 'renewal-9', address: TEST_SERVER }) });
    const page = await freshPage(host);
    server.renewalOutcome = 'network';

    expect(await page.session.restoreSession()).toBe(false);

    expect(page.session.getSession()).toMatchObject(SIGNED_OUT);
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(true);
  });

  it('does not forget the cache: the same person signing in again sees the previous data', async () => {
    const page = await signedIn();
    server.renewalOutcome = 401;
    await page.session.refreshSession();
    await page.session.login('finance', PHRASE);
    expect(page.forgotten).toHaveBeenCalledTimes(1); // the very first sign-in on this computer only
  });
});

describe('a renewal without a verdict on the token is tried again while the access token lives', () => {
  beforeEach(() => {
    // The access token's end is read from the clock, so the clock moves with the timers.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  });

  it.each([
    { failures: 1, delay: 2_000 },
    { failures: 2, delay: 4_000 },
    { failures: 3, delay: 8_000 },
    { failures: 4, delay: 16_000 },
    { failures: 5, delay: 30_000 },
    { failures: 40, delay: 30_000 },
  ])('after $failures failed tries the next waits $delay ms', ({ failures, delay }) => {
    expect(renewalRetryDelay(failures)).toBe(delay);
  });

  async function triesAfter(ms: number): Promise<number> {
    await vi.advanceTimersByTimeAsync(ms);
    return server.renewals.length;
  }

  it.each(['network', 500, 503] as const)(
    '%s: signed in all along, tried again after 2, 4 and 8 s, renewed once the server answers',
    async (outcome) => {
      const page = await freshPage();
      server.expiresIn = 120;
      await page.session.login('finance', PHRASE);
      server.renewalOutcome = outcome;

      // The timed renewal a minute before the end, then its tries.
      const tries = [60_000, 1_999, 1, 3_999, 1, 7_999];
      const seen: number[] = [];
      for (const ms of tries) seen.push(await triesAfter(ms));

      expect(seen).toEqual([1, 1, 2, 2, 3, 3]);
      expect(page.session.getSession()).toMatchObject(SIGNED_IN_AS_BEFORE);
      server.renewalOutcome = 'normal';
      expect(await triesAfter(1)).toBe(4);
      await vi.waitFor(() => {
        expect(page.session.getSession()).toMatchObject({ status: 'authenticated', accessToken: 'access-2' });
      });
      // Back to the ordinary rhythm: the next renewal is the timed one of the new token.
      const after = server.renewals.length;
      expect(await triesAfter(59_000)).toBe(after);
    },
  );

  it('a failure that lasts to the token’s end signs the person out then, not before, and keeps the token', async () => {
    const host = fakeHost();
    const page = await freshPage(host);
    server.expiresIn = 70;
    await page.session.login('finance', PHRASE);
    server.renewalOutcome = 'network';

    // Tries at 10, 12, 16, 24 and 40 seconds; the next would be at 70, which is the token's end.
    expect(await triesAfter(69_999)).toBe(5);
    expect(page.session.getSession()).toMatchObject(SIGNED_IN_AS_BEFORE);
    expect(await triesAfter(1)).toBe(6);
    expect(page.session.getSession()).toMatchObject(SIGNED_OUT);
    expect(JSON.parse(host.entries.get(RENEWAL_ENTRY) ?? '{}')).toMatchObject({ token: 'renewal-1' });
    expect(await triesAfter(24 * 3600 * 1000)).toBe(6);
  });

  it('a refusal among the tries ends the session at once and deletes the token', async () => {
    const host = fakeHost();
    const page = await freshPage(host);
    server.expiresIn = 120;
    await page.session.login('finance', PHRASE);
    server.renewalOutcome = 'network';
    expect(await triesAfter(60_000)).toBe(1);

    server.renewalOutcome = 401;
    expect(await triesAfter(2_000)).toBe(2);

    expect(page.session.getSession()).toMatchObject(SIGNED_OUT);
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(false);
    expect(await triesAfter(24 * 3600 * 1000)).toBe(2);
  });
});

describe('the turned-over renewal token', () => {
  it('is in the credential store before the new access token is used', async () => {
    const host = fakeHost();
    const page = await signedIn(host);
    await vi.waitFor(() => {
      expect(host.entries.get(RENEWAL_ENTRY)).toContain('renewal-1');
    });
    let release: () => void = () => undefined;
    host.holdWrites = new Promise((resolve) => {
      release = resolve;
    });
    server.expireAccessTokens();

    const read = page.client.request('/api/v1/employees');
    // The server has turned the token over and the store is asked to keep the new one.
    const writes = () => host.calls.filter((call) => call === 'записать_секрет').length;
    await vi.waitFor(() => {
      expect(writes()).toBe(2);
    });

    expect(server.renewals).toEqual(['renewal-1']);
    expect(page.session.getSession().accessToken).toBe('access-1');
    expect(server.peopleRequests.map((seen) => seen.authorization)).toEqual(['Bearer access-1']);

    release();
    await read;
    expect(JSON.parse(host.entries.get(RENEWAL_ENTRY) ?? '{}')).toMatchObject({ token: 'renewal-2' });
    expect(page.session.getSession().accessToken).toBe('access-2');
    expect(server.peopleRequests.map((seen) => seen.authorization)).toEqual([
      'Bearer access-1',
      'Bearer access-2',
    ]);
  });
});

describe('restore at start', () => {
  it('without a stored token: anonymous at once, nothing sent', async () => {
    const page = await freshPage(fakeHost());
    expect(page.session.getSession().status).toBe('restoring');
    expect(await page.session.restoreSession()).toBe(false);
    expect(page.session.getSession().status).toBe('anonymous');
    expect(server.renewals).toEqual([]);
  });

  it('with the token in the credential store: restored, and the new token replaces it there', async () => {
    const host = fakeHost();
    await signedIn(host);
    await vi.waitFor(() => {
      expect(host.entries.has(RENEWAL_ENTRY)).toBe(true);
    });

    // The program starts again: a new page with the same credential store and server.
    const page = await freshPage(host, true);
    const restores = [page.session.restoreSession(), page.session.restoreSession()];

    expect(await Promise.all(restores)).toEqual([true, true]);
    expect(server.renewals).toEqual(['renewal-1']);
    expect(page.session.getSession()).toMatchObject({ status: 'authenticated', user: { id: 'user-a' } });
    await vi.waitFor(() => {
      expect(JSON.parse(host.entries.get(RENEWAL_ENTRY) ?? '{}')).toEqual({
        token: 'renewal-2',
        address: TEST_SERVER,
      });
    });
  });
});

describe('sign-in', () => {
  it('sends the trimmed name, the phrase exactly as typed and the device kind "web"', async () => {
    const page = await freshPage();
    await page.session.login('  finance \t', PHRASE);
    expect(server.logins).toEqual([{ login: 'finance', password: PHRASE, device_kind: 'web' }]);
  });

  it('accepts the answer: token, expiry, user, permissions and the demo flag', async () => {
    const page = await freshPage();
    const before = Date.now();
    await page.session.login('finance', PHRASE);
    const session = page.session.getSession();
    expect(session).toMatchObject({
      status: 'authenticated',
      accessToken: 'access-1',
      user: { id: 'user-a' },
      permissions: ['core.accountable.view', 'core.employee.view'],
      demoBanner: true,
    });
    expect(session.accessTokenExpiresAt).toBeGreaterThanOrEqual(before + 900_000);
    expect(session.accessTokenExpiresAt).toBeLessThanOrEqual(Date.now() + 900_000);
  });

  it.each([
    { name: 'nobody signed in here before', last: null, forgets: true },
    { name: 'another person signed in last', last: 'user-b', forgets: true },
    { name: 'the same person signed in last', last: 'user-a', forgets: false },
  ])('$name: cache forgotten = $forgets', async ({ last, forgets }) => {
    const page = await freshPage();
    if (last !== null) localStorage.setItem('tarvel.auth.last-user', last);
    await page.session.login('finance', PHRASE);
    expect(page.forgotten).toHaveBeenCalledTimes(forgets ? 1 : 0);
    expect(localStorage.getItem('tarvel.auth.last-user')).toBe('user-a');
  });

  it('a refused sign-in changes nothing and forgets nothing', async () => {
    const page = await freshPage();
    localStorage.setItem('tarvel.auth.last-user', 'user-b');
    await expect(page.session.login('finance', 'не та')).rejects.toMatchObject({
      status: 401,
      envelope: { code: 'invalid_credentials' },
    });
    expect(page.forgotten).not.toHaveBeenCalled();
    expect(localStorage.getItem('tarvel.auth.last-user')).toBe('user-b');
  });
});

describe('sign-out', () => {
  it('tells the server, deletes the token, keeps the demo flag, forgets the cache and stops renewing', async () => {
    const host = fakeHost();
    const page = await signedIn(host);
    page.forgotten.mockClear();

    await page.session.logout();

    // By the renewal token alone: the access token was forgotten before the server was told.
    expect(server.logouts).toEqual([{ refreshToken: 'renewal-1', authorization: null }]);
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(false);
    expect(page.session.getSession()).toMatchObject({
      status: 'anonymous',
      accessToken: null,
      accessTokenExpiresAt: null,
      user: null,
      permissions: [],
      demoBanner: true,
    });
    expect(page.forgotten).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(24 * 3600 * 1000);
    expect(server.renewals).toEqual([]);
  });

  it('a server that never answers: everything local is gone before the request settles, and the limit ends it', async () => {
    const host = fakeHost();
    const page = await signedIn(host);
    await vi.waitFor(() => {
      expect(host.entries.has(RENEWAL_ENTRY)).toBe(true);
    });
    page.forgotten.mockClear();
    // What this computer still held at the moment the server was told.
    const heldWhenTold: { token: boolean; forgotten: number; status: string }[] = [];
    let told: () => void = () => undefined;
    const serverTold = new Promise<void>((resolve) => {
      told = resolve;
    });
    network.use(
      http.post(`${TEST_SERVER}/api/v1/auth/logout`, async ({ request }) => {
        heldWhenTold.push({
          token: host.entries.has(RENEWAL_ENTRY),
          forgotten: page.forgotten.mock.calls.length,
          status: page.session.getSession().status,
        });
        server.logouts.push({
          refreshToken: String(((await request.json()) as { refresh_token?: unknown }).refresh_token),
          authorization: request.headers.get('Authorization'),
        });
        told();
        return new Promise<never>(() => undefined);
      }),
    );

    let ended = false;
    const signOut = page.session.logout().then(() => {
      ended = true;
    });
    // Waited for without moving the clock, so the limit below is counted from the moment the server was asked.
    await serverTold;

    expect(heldWhenTold).toEqual([{ token: false, forgotten: 1, status: 'anonymous' }]);
    expect(server.logouts.map((seen) => seen.refreshToken)).toEqual(['renewal-1']);
    expect(await page.store.readRenewal()).toBeNull();
    await vi.advanceTimersByTimeAsync(SIGN_OUT_NOTICE_LIMIT_MS - 1);
    expect(ended).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await signOut;
    expect(ended).toBe(true);
    expect(page.session.getSession().status).toBe('anonymous');
  });

  it('the next person signing in while the server is still being told has a session that renews', async () => {
    const page = await signedIn();
    network.use(http.post(`${TEST_SERVER}/api/v1/auth/logout`, () => new Promise<never>(() => undefined)));
    const signOut = page.session.logout();
    await vi.waitFor(() => {
      expect(page.session.getSession().status).toBe('anonymous');
    });

    await page.session.login('other', PHRASE);

    expect(await page.session.refreshSession()).toBe(true);
    expect(page.session.getSession()).toMatchObject({ status: 'authenticated', user: { id: 'user-b' } });
    await vi.advanceTimersByTimeAsync(SIGN_OUT_NOTICE_LIMIT_MS);
    await signOut;
    expect(page.session.getSession()).toMatchObject({ status: 'authenticated', user: { id: 'user-b' } });
  });

  it('the next person’s sign-out while the previous one still waits for the server is a sign-out of its own', async () => {
    const page = await signedIn();
    network.use(http.post(`${TEST_SERVER}/api/v1/auth/logout`, () => new Promise<never>(() => undefined)));
    const first = page.session.logout();
    await vi.waitFor(() => {
      expect(page.session.getSession().status).toBe('anonymous');
    });
    await page.session.login('other', PHRASE);

    const second = page.session.logout();

    expect(second).not.toBe(first);
    await vi.waitFor(() => {
      expect(page.session.getSession().status).toBe('anonymous');
    });
    expect(await page.store.readRenewal()).toBeNull();
    await vi.advanceTimersByTimeAsync(SIGN_OUT_NOTICE_LIMIT_MS);
    await Promise.all([first, second]);
  });

  it('completes without a server', async () => {
    const page = await signedIn();
    network.use(http.post(`${TEST_SERVER}/api/v1/auth/logout`, () => HttpResponse.error()));
    await page.session.logout();
    expect(page.session.getSession().status).toBe('anonymous');
    expect(await page.store.readRenewal()).toBeNull();
  });

  it('a renewal still running when the person signs out leaves no session and no token behind', async () => {
    const host = fakeHost();
    const page = await signedIn(host);
    server.renewalDelayMs = 500;

    const renewal = page.session.refreshSession();
    await vi.waitFor(() => {
      expect(server.renewals).toHaveLength(1);
    });
    const signOut = page.session.logout();
    await vi.advanceTimersByTimeAsync(500);
    await Promise.all([renewal, signOut]);

    expect(page.session.getSession().status).toBe('anonymous');
    expect(await page.store.readRenewal()).toBeNull();
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(false);
    await vi.advanceTimersByTimeAsync(24 * 3600 * 1000);
    expect(server.renewals).toHaveLength(1);
  });
});

describe('tokens belong to the server address that issued them', () => {
  function otherServer() {
    const seen: { path: string; authorization: string | null; body: string }[] = [];
    network.use(
      http.all(`${OTHER_SERVER}/*`, async ({ request }) => {
        seen.push({
          path: new URL(request.url).pathname,
          authorization: request.headers.get('Authorization'),
          body: await request.text(),
        });
        return HttpResponse.json({ code: 'unauthorized', message: 'Нужно войти' }, { status: 401 });
      }),
    );
    return seen;
  }

  it('another address gets no token and no renewal; switching back finds the session alive', async () => {
    const page = await signedIn();
    const seen = otherServer();

    page.address.setServerAddress(OTHER_SERVER);
    await expect(page.client.request('/api/v1/employees')).rejects.toMatchObject({ status: 401 });
    expect(await page.session.refreshSession()).toBe(false);

    expect(seen).toEqual([{ path: '/api/v1/employees', authorization: null, body: '' }]);
    expect(server.renewals).toEqual([]);
    expect(page.session.getSession().status).toBe('authenticated');
    expect(page.session.sessionServes(page.session.getSession())).toBe(false);

    page.address.setServerAddress(TEST_SERVER);
    await page.client.request('/api/v1/employees');
    expect(server.peopleRequests.at(-1)?.authorization).toBe('Bearer access-1');
    expect(page.session.sessionServes(page.session.getSession())).toBe(true);
  });

  it('signing out while another address is in force sends the token nowhere', async () => {
    const page = await signedIn();
    const seen = otherServer();
    page.address.setServerAddress(OTHER_SERVER);

    await page.session.logout();

    expect(seen).toEqual([]);
    expect(server.logouts).toEqual([]);
    expect(page.session.getSession().status).toBe('anonymous');
  });

  it('at start, a token of another address is kept but not sent: the person signs in there', async () => {
    const host = fakeHost({ [RENEWAL_ENTRY]: JSON.stringify({ token: 'renewal-9', address: TEST_SERVER }) });
    const page = await freshPage(host);
    const seen = otherServer();
    page.address.setServerAddress(OTHER_SERVER);

    expect(await page.session.restoreSession()).toBe(false);

    expect(page.session.getSession().status).toBe('anonymous');
    expect(seen).toEqual([]);
    expect(server.renewals).toEqual([]);
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(true);
  });
});
