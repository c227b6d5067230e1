// The life of a session: signing in, keeping it alive by renewal, restoring it when the client starts again,
// signing out, and forgetting what the previous person left behind. A computer in the finance office is shared
// by several people; the rules on forgetting exist for that reason.
//
// The state lives in memory only. The access token is never written anywhere, so it is gone after a restart;
// the renewal token is the one thing that survives (see renewal-store.ts).

import { ApiError } from '@/shared/api/api-error';
import { request, setAccessTokenSource, setRefreshHandler } from '@/shared/api/client';
import { serverAddress } from '@/shared/api/server-address';

import { dropRenewal, keepRenewal, readRenewal } from './renewal-store';
import {
  readAuthResponse,
  type AuthResponse,
  type AuthStatus,
  type LoginRequest,
  type UserPayload,
} from './types';

export interface SessionState {
  /** The bearer token of requests; never stored. */
  accessToken: string | null;
  /** When the access token expires, in milliseconds since the epoch. */
  accessTokenExpiresAt: number | null;
  user: UserPayload | null;
  permissions: readonly string[];
  /** The server is a demonstration installation. A property of the server, so signing out keeps it. */
  demoBanner: boolean;
  status: AuthStatus;
  /**
   * The server address that issued the tokens. While another address is in force the tokens are not used:
   * they are never sent to another server, and the session is kept for when the person switches back.
   */
  issuedBy: string | null;
}

export const LAST_USER_STORAGE_KEY = 'tarvel.auth.last-user';

/** Renew this long before the access token expires. */
export const RENEWAL_LEAD_MS = 60_000;
/** Never sooner: a server that issues tokens shorter than a minute must not be flooded with renewals. */
export const RENEWAL_FLOOR_MS = 5_000;
/** How long a sign-out waits for the server's acknowledgement; the person's data is gone before it starts. */
export const SIGN_OUT_NOTICE_LIMIT_MS = 5_000;
/** The first try again after a renewal that got no verdict on the token; each next one waits twice as long. */
export const RENEWAL_RETRY_FIRST_MS = 2_000;
/** The longest pause between two tries. */
export const RENEWAL_RETRY_LONGEST_MS = 30_000;
/** Never later: a browser timer overflows past 2^31 − 1 ms and fires at once, which would renew in a loop. */
export const RENEWAL_CEILING_MS = 24 * 60 * 60 * 1000;

/** How long after accepting a token its proactive renewal is due. */
export function proactiveRenewalDelay(expiresInSeconds: number): number {
  const delay = Math.max(expiresInSeconds * 1000 - RENEWAL_LEAD_MS, RENEWAL_FLOOR_MS);
  return Number.isFinite(delay) ? Math.min(delay, RENEWAL_CEILING_MS) : RENEWAL_FLOOR_MS;
}

/** The pause before the next try after this many renewals in a row got no verdict on the token. */
export function renewalRetryDelay(failures: number): number {
  return Math.min(RENEWAL_RETRY_FIRST_MS * 2 ** Math.max(failures - 1, 0), RENEWAL_RETRY_LONGEST_MS);
}

const SIGNED_OUT = {
  accessToken: null,
  accessTokenExpiresAt: null,
  user: null,
  permissions: [],
  issuedBy: null,
} as const satisfies Partial<SessionState>;

// "restoring" from the first moment: the gate waits for the one restore at start instead of flashing the
// sign-in screen.
let state: SessionState = { ...SIGNED_OUT, demoBanner: false, status: 'restoring' };
const listeners = new Set<() => void>();

function setState(next: SessionState): void {
  state = next;
  for (const listener of listeners) listener();
}

export function getSession(): SessionState {
  return state;
}

export function subscribeSession(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** True when the session is signed in at the server address in force now. */
export function sessionServes(session: SessionState, address: string = serverAddress()): boolean {
  return session.status === 'authenticated' && session.issuedBy === address;
}

// Bumped by every sign-in and sign-out. A renewal that started before one of them belongs to a session that no
// longer exists, and its answer must leave no trace: no token stored, no state set, no timer.
let epoch = 0;
let renewalTimer: ReturnType<typeof setTimeout> | null = null;
// Renewals in a row that got no verdict on the token; sets the pause before the next try.
let failedRenewals = 0;
let renewal: Promise<boolean> | null = null;
let restore: Promise<boolean> | null = null;
// The sign-out that runs, with the epoch it opened. It may still wait for the server while the next person
// signs in; from then on it no longer speaks for the session in force.
let signingOut: { epoch: number; done: Promise<void> } | null = null;

type ForgetHandler = () => Promise<void> | void;
let forgetHandler: ForgetHandler | null = null;

/** The cache layer registers here the action that forgets every cached server answer, in memory and on disk. */
export function setForgetHandler(handler: ForgetHandler | null): void {
  forgetHandler = handler;
}

async function forgetCachedData(): Promise<void> {
  try {
    await forgetHandler?.();
  } catch {
    // Forgetting must not stand in the way of signing in or out; the cache layer swallows its own failures.
  }
}

function cancelRenewalTimer(): void {
  if (renewalTimer !== null) clearTimeout(renewalTimer);
  renewalTimer = null;
}

function scheduleRenewal(expiresInSeconds: number): void {
  cancelRenewalTimer();
  renewalTimer = setTimeout(() => {
    renewalTimer = null;
    void refreshSession();
  }, proactiveRenewalDelay(expiresInSeconds));
}

// The server turns the renewal token over every time, and the old one is spent from that moment: presented
// again, it makes the server end every session of its line. So the new one is in the store before anything uses
// the new access token, and a reload or a crash right after a renewal finds the live one. False when the session
// this answer belongs to ended meanwhile.
async function accept(answer: AuthResponse, issuedBy: string, startedIn: number): Promise<boolean> {
  await keepRenewal({ token: answer.refresh_token, address: issuedBy });
  if (!stillCurrent(startedIn)) return false;
  failedRenewals = 0;
  setState({
    accessToken: answer.access_token,
    accessTokenExpiresAt: Date.now() + answer.expires_in * 1000,
    user: answer.user,
    permissions: answer.user.permissions,
    demoBanner: answer.demo_banner ?? false,
    status: 'authenticated',
    issuedBy,
  });
  scheduleRenewal(answer.expires_in);
  return true;
}

// A renewal that got no verdict on the token (no network, a server fault, "come back later") while the access
// token still lives keeps the session: a blip must not throw a person out of a half-filled form. It is tried
// again with growing pauses up to the token's end, the last try at the end itself. True when a try is due.
function tryAgainLater(): boolean {
  const left = (state.accessTokenExpiresAt ?? 0) - Date.now();
  if (state.status !== 'authenticated' || left <= 0) return false;
  failedRenewals += 1;
  cancelRenewalTimer();
  renewalTimer = setTimeout(
    () => {
      renewalTimer = null;
      void refreshSession();
    },
    Math.min(renewalRetryDelay(failedRenewals), left),
  );
  return true;
}

function becomeAnonymous(): void {
  cancelRenewalTimer();
  failedRenewals = 0;
  setState({ ...state, ...SIGNED_OUT, status: 'anonymous' });
}

// Only a refusal of the token itself spends it. A 5xx is the server's own trouble (a restart must not sign
// every client out), and 408 and 429 ask to come back later; none of them says the token is bad.
function refusedTheToken(error: unknown): boolean {
  if (!(error instanceof ApiError) || error.status === null) return false;
  return error.status >= 400 && error.status < 500 && error.status !== 408 && error.status !== 429;
}

// A renewal's answer counts only while the session it started in still exists and is not being signed out.
function stillCurrent(startedIn: number): boolean {
  return startedIn === epoch && startedIn !== signingOut?.epoch;
}

async function renew(startedIn: number): Promise<boolean> {
  if (!stillCurrent(startedIn)) return false;
  const stored = await readRenewal();
  if (!stillCurrent(startedIn)) return false;
  if (stored === null) {
    becomeAnonymous();
    return false;
  }
  if (stored.address !== serverAddress()) {
    // Another server is in force: its token must not go there. The session stays as it is for when the person
    // switches back; at start there is none yet, and the person signs in at the new address.
    if (state.status === 'restoring') becomeAnonymous();
    else setState({ ...state });
    return false;
  }
  let answer: AuthResponse;
  try {
    answer = readAuthResponse(
      await request('/api/v1/auth/refresh', {
        body: { refresh_token: stored.token },
        auth: false,
        retryOn401: false,
      }),
    );
  } catch (error) {
    if (!stillCurrent(startedIn)) return false;
    if (refusedTheToken(error)) {
      await dropRenewal();
      becomeAnonymous();
    } else if (!tryAgainLater()) {
      // No live session to keep. The token is kept all the same: the session can be restored once the
      // connection is back.
      becomeAnonymous();
    }
    return false;
  }
  if (!stillCurrent(startedIn)) return false;
  return accept(answer, stored.address, startedIn);
}

/**
 * Renews the session; true when it is alive again. One renewal at a time: every caller that arrives while one
 * runs gets its result. The server turns the renewal token over, so a second renewal at once would present a
 * spent token and sign the person out in the middle of work.
 */
export function refreshSession(): Promise<boolean> {
  renewal ??= renew(epoch).finally(() => {
    renewal = null;
  });
  return renewal;
}

/**
 * Restores the previous session from the stored renewal token; true when it was restored. Called once at start;
 * a second call while the first runs joins it.
 */
export function restoreSession(): Promise<boolean> {
  restore ??= (async () => {
    if ((await readRenewal()) === null) {
      becomeAnonymous();
      return false;
    }
    if (state.status !== 'restoring') setState({ ...state, status: 'restoring' });
    return refreshSession();
  })().finally(() => {
    restore = null;
  });
  return restore;
}

/** The id of the person who signed in last on this computer, or null when nobody is known. */
export function lastSignedInUser(): string | null {
  try {
    return localStorage.getItem(LAST_USER_STORAGE_KEY);
  } catch {
    return null;
  }
}

function rememberLastUser(id: string): void {
  try {
    localStorage.setItem(LAST_USER_STORAGE_KEY, id);
  } catch {
    // Unknown next time, which only means the cache is forgotten once more than needed.
  }
}

/** Signs in; fails with the request's ApiError. */
export async function login(loginName: string, phrase: string): Promise<UserPayload> {
  const address = serverAddress();
  const body: LoginRequest = { login: loginName.trim(), password: phrase, device_kind: 'web' };
  const answer = readAuthResponse(
    await request('/api/v1/auth/login', { body, auth: false, retryOn401: false }),
  );
  // Whatever renewal still runs belongs to the session this sign-in replaces.
  epoch += 1;
  const startedIn = epoch;
  // Another person at this computer must not see the previous person's names and balances. The same person
  // signing in again after an expired session keeps them and sees the previous data at once.
  if (lastSignedInUser() !== answer.user.id) await forgetCachedData();
  rememberLastUser(answer.user.id);
  await accept(answer, address, startedIn);
  return answer.user;
}

/** Signs out. Never fails: without a server the local sign-out completes all the same. */
export function logout(): Promise<void> {
  // A second call joins the sign-out that runs, unless somebody signed in since: theirs is a sign-out of its own.
  if (signingOut !== null && signingOut.epoch === epoch) return signingOut.done;
  epoch += 1;
  const current = { epoch, done: signOut() };
  signingOut = current;
  void current.done.finally(() => {
    if (signingOut === current) signingOut = null;
  });
  return current.done;
}

async function signOut(): Promise<void> {
  cancelRenewalTimer();
  // Everything of this person leaves the computer before the server is asked anything: a server that hangs
  // must not keep the renewal token in the credential store, nor the previous person's names and balances on
  // disk with a trustworthy-looking time mark, for whoever sits down next.
  becomeAnonymous();
  // Read before the deletion, which the store carries out after it.
  const stored = readRenewal();
  await Promise.all([dropRenewal(), forgetCachedData()]);
  const token = await stored;
  // Told only to the server that issued the token; another server in force must never receive it.
  if (token !== null && token.address === serverAddress()) await tellServerSignedOut(token.token);
}

// The server learns of the sign-out by the renewal token alone: the access token is already forgotten. Whatever
// it answers, or if it does not answer in time, the sign-out is complete; the server lets the token expire.
async function tellServerSignedOut(renewalToken: string): Promise<void> {
  const abort = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<void>((resolve) => {
    timer = setTimeout(() => {
      abort.abort();
      resolve();
    }, SIGN_OUT_NOTICE_LIMIT_MS);
  });
  const notice = request('/api/v1/auth/logout', {
    body: { refresh_token: renewalToken },
    auth: false,
    retryOn401: false,
    signal: abort.signal,
  }).then(
    () => undefined,
    () => undefined,
  );
  try {
    await Promise.race([notice, limit]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Connects the session to the API client: requests are signed with the access token, but only at the address
 * that issued it, and a 401 awaits the one shared renewal. Called once when the interface starts.
 */
export function installSession(): void {
  setAccessTokenSource(() => (state.issuedBy === serverAddress() ? state.accessToken : null));
  setRefreshHandler(refreshSession);
}
