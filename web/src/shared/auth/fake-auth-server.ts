// For tests only: a stand-in for the server's session endpoints that behaves like the real one where it matters
// (tokens are random, renewal turns the token over and refuses a spent one, requests need a live access token)
// and records what it was asked.

import { delay, http, HttpResponse, type RequestHandler } from 'msw';

import type { ErrorEnvelope } from '@/shared/api/wire';

import type { AuthResponse, UserPayload } from './types';

export const TEST_SERVER = 'http://server.test';

export function userPayload(overrides: Partial<UserPayload> = {}): UserPayload {
  return {
    id: 'user-a',
    display_name: 'Белый Дмитрий',
    employee_id: null,
    roles: ['finance'],
    permissions: ['core.accountable.view', 'core.employee.view'],
    hidden_fields: [],
    ...overrides,
  };
}

interface Account {
  password: string;
  user: UserPayload;
}

/** What a renewal answers instead of its normal answer: an HTTP status, or "network" for no answer at all. */
export type RenewalOutcome = number | 'network' | 'normal';

export interface FakeAuthServer {
  handlers: RequestHandler[];
  /** Life of the tokens issued from now on, seconds. */
  expiresIn: number;
  renewalOutcome: RenewalOutcome;
  /** Milliseconds each renewal takes. */
  renewalDelayMs: number;
  /** People in the list of each user, by user id. */
  people: Record<string, string[]>;
  /** Set to a promise to hold the list's answers until it settles. */
  holdPeople: Promise<void> | null;
  readonly logins: { login: string; password: string; device_kind?: string }[];
  readonly renewals: string[];
  readonly logouts: { refreshToken: string; authorization: string | null }[];
  readonly peopleRequests: { authorization: string | null }[];
  /** Renewal tokens that the server would still accept. */
  readonly liveRenewalTokens: Set<string>;
  /** Makes every access token issued so far expire, as overnight. */
  expireAccessTokens(): void;
  /** Tokens of a sign-in that happened in an earlier run of the client. */
  signedInEarlier(login: string): AuthResponse;
}

const REFUSED_RENEWAL: ErrorEnvelope = {
  code: 'refresh_invalid',
  message: 'Сессия завершена',
  next_action: 'войдите заново',
};

const WRONG_CREDENTIALS: ErrorEnvelope = {
  code: 'invalid_credentials',
  message: 'Неверное имя входа или фраза',
  hint: 'Проверьте раскладку клавиатуры и Caps Lock: фраза различает регистр.',
  next_action: 'введите имя и фразу заново; забыли фразу — обратитесь к администратору',
};

const NOT_SIGNED_IN: ErrorEnvelope = { code: 'unauthorized', message: 'Нужно войти' };

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function fakeAuthServer(accounts: Record<string, Account>, base = TEST_SERVER): FakeAuthServer {
  let serial = 0;
  const access = new Map<string, string>();
  const renewalOwners = new Map<string, string>();

  const server: FakeAuthServer = {
    handlers: [],
    expiresIn: 900,
    renewalOutcome: 'normal',
    renewalDelayMs: 0,
    people: {},
    holdPeople: null,
    logins: [],
    renewals: [],
    logouts: [],
    peopleRequests: [],
    liveRenewalTokens: new Set(),
    expireAccessTokens() {
      access.clear();
    },
    signedInEarlier(login) {
      const account = accounts[login];
      if (account === undefined) throw new Error(`no account ${login}`);
      return issue(account.user);
    },
  };

  const issue = (user: UserPayload): AuthResponse => {
    serial += 1;
    const accessToken = `access-${String(serial)}`;
    const renewalToken = `renewal-${String(serial)}`;
    access.set(accessToken, user.id);
    renewalOwners.set(renewalToken, user.id);
    server.liveRenewalTokens.add(renewalToken);
    return {
      access_token: accessToken,
      refresh_token: renewalToken,
      expires_in: server.expiresIn,
      min_app_version: '1.0.0',
      demo_banner: true,
      user,
    };
  };
  const userById = (id: string) => Object.values(accounts).find((account) => account.user.id === id)?.user;

  server.handlers = [
    http.post(`${base}/api/v1/auth/login`, async ({ request }) => {
      const body: unknown = await request.json();
      if (!isRecord(body) || typeof body.login !== 'string' || typeof body.password !== 'string') {
        return HttpResponse.json({ code: 'invalid', message: 'Неверный запрос' }, { status: 422 });
      }
      server.logins.push({
        login: body.login,
        password: body.password,
        ...(typeof body.device_kind === 'string' ? { device_kind: body.device_kind } : {}),
      });
      const account = accounts[body.login];
      if (account?.password !== body.password) return HttpResponse.json(WRONG_CREDENTIALS, { status: 401 });
      return HttpResponse.json(issue(account.user));
    }),
    http.post(`${base}/api/v1/auth/refresh`, async ({ request }) => {
      const body: unknown = await request.json();
      const token = isRecord(body) && typeof body.refresh_token === 'string' ? body.refresh_token : '';
      server.renewals.push(token);
      if (server.renewalDelayMs > 0) await delay(server.renewalDelayMs);
      if (server.renewalOutcome === 'network') return HttpResponse.error();
      if (server.renewalOutcome !== 'normal') {
        return HttpResponse.json(
          { code: `http_${String(server.renewalOutcome)}`, message: 'Сервер занят' },
          { status: server.renewalOutcome },
        );
      }
      const owner = renewalOwners.get(token);
      const user = owner === undefined ? undefined : userById(owner);
      if (!server.liveRenewalTokens.has(token) || user === undefined) {
        return HttpResponse.json(REFUSED_RENEWAL, { status: 401 });
      }
      server.liveRenewalTokens.delete(token);
      return HttpResponse.json(issue(user));
    }),
    http.post(`${base}/api/v1/auth/logout`, async ({ request }) => {
      const body: unknown = await request.json();
      const token = isRecord(body) && typeof body.refresh_token === 'string' ? body.refresh_token : '';
      server.logouts.push({ refreshToken: token, authorization: request.headers.get('Authorization') });
      server.liveRenewalTokens.delete(token);
      return new HttpResponse(null, { status: 204 });
    }),
    http.get(`${base}/api/v1/employees`, async ({ request }) => {
      const authorization = request.headers.get('Authorization');
      server.peopleRequests.push({ authorization });
      const owner = access.get((authorization ?? '').replace(/^Bearer /, ''));
      if (owner === undefined) return HttpResponse.json(NOT_SIGNED_IN, { status: 401 });
      if (server.holdPeople !== null) await server.holdPeople;
      const names = server.people[owner] ?? [];
      return HttpResponse.json({
        items: names.map((name, index) => ({ id: `${owner}-${String(index)}`, display_name: name })),
        total: names.length,
        generated_at: '2026-08-14T11:32:00Z',
      });
    }),
  ];
  return server;
}
