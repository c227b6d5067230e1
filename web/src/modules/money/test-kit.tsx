// What the money screens' tests share: a stand-in for the server behind the API client's `request`, records
// in the shape the server sends, and a render with the cache and an address. Not a test file itself.

import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';

import { balanceOf, cardOf, personOf } from '@/shared/accountable/fixtures';
import type { IssueOut, PersonCardOut, PersonOut } from '@/shared/accountable/types';
import type { RequestOptions } from '@/shared/api/client';
import { toKopecks, type ListResponse } from '@/shared/api/wire';

export interface Call {
  method: string;
  path: string;
  body: unknown;
  key: string | undefined;
}

export type Handler = (call: Call) => unknown;

/**
 * The server as the screens see it: every request is recorded with its idempotency key and answered by the
 * test's handler (a value, a promise, or a thrown ApiError).
 */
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

export const IVANOV: PersonCardOut = cardOf({
  id: 'p1',
  employee_name: 'Иванов Пётр Сергеевич',
  balance: balanceOf({ unconfirmed_balance: 1_000_000, issued: 1_000_000, not_reported: 1_000_000 }),
});

export const PETROV: PersonOut = personOf({ id: 'p2', employee_name: 'Петров Олег Ильич' });

export const ENTITY = { id: 'le1', name: 'ООО «Щит»', short_name: 'Щит', inn: null, is_active: true };

export function issueAnswer(overrides: Partial<IssueOut> = {}): IssueOut {
  return {
    id: 'i-new',
    accountable_person_id: 'p1',
    employee_name: 'Иванов Пётр Сергеевич',
    legal_entity_id: 'le1',
    number: null,
    amount: toKopecks(500_000),
    method: 'transfer',
    purpose: null,
    status: 'posted',
    issued_at: '2026-08-14',
    reversal_of_id: null,
    reversal_basis: null,
    created_at: '2026-08-14T09:31:00Z',
    balance_after: toKopecks(1_500_000),
    warning: null,
    idempotent_replay: false,
    ...overrides,
  };
}

/** Where the screen's address is now, for checks of what a press wrote into it. */
function AddressProbe() {
  const location = useLocation();
  return <output data-testid="address">{`${location.pathname}${location.search}`}</output>;
}

export function renderAt(address: string, routePath: string, element: ReactNode) {
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: Infinity }, mutations: { retry: false } },
  });
  const view = render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={[address]}>
        <Routes>
          <Route
            path={routePath}
            element={
              <>
                {element}
                <AddressProbe />
              </>
            }
          />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return { ...view, client };
}
