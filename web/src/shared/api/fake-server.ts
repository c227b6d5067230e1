// A stand-in for the server behind the API client's `request`, for the screens' tests: every request is recorded
// with its idempotency key and answered by the test's handler. Not a test file itself.

import type { RequestOptions } from './client';
import type { ListResponse } from './wire';

export interface Call {
  method: string;
  path: string;
  body: unknown;
  key: string | undefined;
}

export type Handler = (call: Call) => unknown;

/** The server as the screens see it: the handler answers with a value, a promise, or a thrown ApiError. */
export function makeServer() {
  const calls: Call[] = [];
  let handler: Handler = () => {
    throw new Error('no answer set');
  };
  return {
    calls,
    answer(next: Handler) {
      handler = next;
    },
    request(path: string, options: RequestOptions = {}): Promise<unknown> {
      const call: Call = {
        method: options.method ?? 'GET',
        path,
        body: options.body,
        key: options.idempotencyKey,
      };
      calls.push(call);
      try {
        return Promise.resolve(handler(call));
      } catch (error) {
        return Promise.reject(error instanceof Error ? error : new Error(String(error)));
      }
    },
    posts(path: string): Call[] {
      return calls.filter((call) => call.method === 'POST' && call.path === path);
    },
  };
}

export function list<T>(items: T[], total = items.length): ListResponse<T> {
  return { items, total, generated_at: '2026-08-14T09:30:00Z' };
}
