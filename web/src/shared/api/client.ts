// The one door to the organisation's server. Every request of the interface goes through here (the address check
// and the live channel are the only exceptions), so this is the one place that signs requests, attaches the
// idempotency key of a command, handles an expired access token, and turns every failure into an ApiError.

import { ApiError } from './api-error';
import { fileNameFromContentDisposition } from './content-disposition';
import { serverAddress } from './server-address';
import {
  envelopeOf,
  NETWORK_ENVELOPE,
  syntheticEnvelope,
  unreadableAnswerEnvelope,
  type ErrorEnvelope,
} from './wire';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export interface CommonRequestOptions {
  method?: HttpMethod;
  idempotencyKey?: string;
  signal?: AbortSignal;
  /** false: no authorisation header and no renewal on 401. */
  auth?: boolean;
  /** false: no renewal on 401. Sign-in, renewal and sign-out must set it, or a 401 there would loop. */
  retryOn401?: boolean;
}

/** A JSON body or a multipart form, never both. */
export type RequestOptions = CommonRequestOptions &
  ({ body?: unknown; form?: never } | { form: FormData; body?: never });

export interface DownloadedFile {
  blob: Blob;
  /** Safe to propose in a save dialog: no folder parts, no control characters. */
  filename: string;
}

/** Returns true when the session is alive again and the request is worth repeating. */
export type RefreshHandler = () => Promise<boolean>;
export type AccessTokenSource = () => string | null;

let refreshHandler: RefreshHandler | null = null;
let accessTokenSource: AccessTokenSource | null = null;
let renewal: Promise<boolean> | null = null;

/** The session registers its renewal here; null unregisters it (a 401 then simply fails). */
export function setRefreshHandler(handler: RefreshHandler | null): void {
  refreshHandler = handler;
}

/** The session tells the door where the current access token is; asked afresh for every request. */
export function setAccessTokenSource(source: AccessTokenSource | null): void {
  accessTokenSource = source;
}

function currentAccessToken(): string | null {
  const token = accessTokenSource?.();
  return token === undefined || token === null || token === '' ? null : token;
}

export function apiBaseUrl(): string {
  return serverAddress();
}

// Renewal turns the renewal token over on the server, so two renewals at once would spend the same token twice
// and sign the person out mid-work. Every request that meets a 401 while one renewal runs waits for that one.
function sharedRenewal(handler: RefreshHandler): Promise<boolean> {
  renewal ??= (async () => {
    try {
      return await handler();
    } catch {
      // A renewal that broke is a renewal that failed: the request ends as the 401 it got.
      return false;
    } finally {
      renewal = null;
    }
  })();
  return renewal;
}

async function renewed(tokenUsed: string | null): Promise<boolean> {
  const handler = refreshHandler;
  if (handler === null) return false;
  const token = currentAccessToken();
  // This request went out before another request's renewal finished: the session is already fresh, and a
  // second renewal would only spend another renewal token.
  if (renewal === null && token !== null && token !== tokenUsed) return true;
  return sharedRenewal(handler);
}

function networkError(): ApiError {
  return new ApiError({ ...NETWORK_ENVELOPE }, null);
}

// A cancellation the caller asked for is theirs to handle (usually: ignore it), so it goes back unchanged
// instead of looking like a lost connection.
function rethrowCancellation(error: unknown, signal: AbortSignal | undefined): void {
  if (signal?.aborted === true) throw error;
}

async function send(path: string, options: RequestOptions, token: string | null): Promise<Response> {
  const headers = new Headers();
  let body: BodyInit | null = null;
  if (options.form !== undefined) {
    // No Content-Type by hand: the transport writes the multipart type with its boundary, and a written one
    // would lack the boundary and leave the server unable to split the parts.
    body = options.form;
  } else if (options.body !== undefined) {
    headers.set('Content-Type', 'application/json');
    body = JSON.stringify(options.body);
  }
  if (token !== null) headers.set('Authorization', `Bearer ${token}`);
  if (options.idempotencyKey !== undefined) headers.set('Idempotency-Key', options.idempotencyKey);

  const method = options.method ?? (body === null ? 'GET' : 'POST');
  if (method === 'GET' && body !== null) {
    // The transport refuses this before sending, and its refusal would otherwise pass for a lost connection.
    throw new Error(`GET-запрос не может нести тело: ${path}`);
  }

  try {
    // The address is read for every request, so a newly saved one is used from the next request on.
    return await fetch(`${serverAddress()}${path}`, {
      method,
      headers,
      body,
      signal: options.signal ?? null,
    });
  } catch (error) {
    rethrowCancellation(error, options.signal);
    throw networkError();
  }
}

async function respond(path: string, options: RequestOptions): Promise<Response> {
  const signed = options.auth !== false;
  const token = signed ? currentAccessToken() : null;
  const first = await send(path, options, token);
  if (first.status !== 401 || !signed || options.retryOn401 === false) return first;
  if (!(await renewed(token))) return first;
  // The first answer is spent; release its connection before asking again.
  first.body?.cancel().catch(() => undefined);
  // Once only: a 401 after a successful renewal means the new session is refused too, and that is final.
  return send(path, options, currentAccessToken());
}

async function failure(response: Response, signal: AbortSignal | undefined): Promise<ApiError> {
  let envelope: ErrorEnvelope;
  try {
    const parsed: unknown = JSON.parse(await response.text());
    envelope = envelopeOf(parsed) ?? syntheticEnvelope(response.status);
  } catch (error) {
    rethrowCancellation(error, signal);
    envelope = syntheticEnvelope(response.status);
  }
  return new ApiError(envelope, response.status);
}

async function succeeded(path: string, options: RequestOptions): Promise<Response> {
  const response = await respond(path, options);
  if (response.status < 200 || response.status > 299) throw await failure(response, options.signal);
  return response;
}

async function readJson(response: Response, signal: AbortSignal | undefined): Promise<unknown> {
  let text: string;
  try {
    text = await response.text();
  } catch (error) {
    // The connection broke in the middle of the answer: as good as no answer.
    rethrowCancellation(error, signal);
    throw networkError();
  }
  try {
    return JSON.parse(text);
  } catch {
    throw new ApiError(unreadableAnswerEnvelope(response.status), response.status);
  }
}

/**
 * Sends a request and returns the parsed JSON answer, or undefined for 204. The type parameter is the caller's
 * statement of the endpoint's answer; the endpoint's own module is the one place that states it.
 */
export async function request<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const response = await succeeded(path, options);
  if (response.status === 204) return undefined as T;
  return (await readJson(response, options.signal)) as T;
}

/** Uploads a multipart form (a receipt picture and the like); POST unless told otherwise. */
export async function requestUpload<T = unknown>(
  path: string,
  form: FormData,
  options: CommonRequestOptions = {},
): Promise<T> {
  const response = await succeeded(path, { ...options, form, method: options.method ?? 'POST' });
  return (await readJson(response, options.signal)) as T;
}

/** Downloads a file (a workbook export) with the name the server proposes, made safe for a save dialog. */
export async function requestFile(
  path: string,
  options: RequestOptions = {},
  fallbackName = 'file',
): Promise<DownloadedFile> {
  const response = await succeeded(path, options);
  let blob: Blob;
  try {
    blob = await response.blob();
  } catch (error) {
    rethrowCancellation(error, options.signal);
    throw networkError();
  }
  return {
    blob,
    filename: fileNameFromContentDisposition(response.headers.get('Content-Disposition'), fallbackName),
  };
}
