// What the money screens' tests share: records in the shape the server sends and a render with the cache and an
// address (the stand-in server is `@/shared/api/fake-server`). Not a test file itself.

import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';

import { balanceOf, cardOf, personOf } from '@/shared/accountable/fixtures';
import type { IssueOut, PersonCardOut, PersonOut } from '@/shared/accountable/types';
import { toKopecks } from '@/shared/api/wire';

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
