import { QueryClient, QueryClientProvider, useIsMutating } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';
import { useCommand } from '@/shared/commands/use-command';

import { approvePayroll, setCells } from './commands';
import { personOf, sheetOf } from './fixtures';
import { PAYROLL_EDITS, payrollKeys } from './keys';

const BASE = 'http://server.test';
const server = setupServer();

beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
beforeEach(() => {
  setServerAddress(BASE);
});
afterEach(() => {
  server.resetHandlers();
});
afterAll(() => {
  server.close();
});

/** The server holds each answer until the test lets it go. */
function heldAnswers() {
  const waiting: (() => void)[] = [];
  const hold = () =>
    new Promise<void>((resolve) => {
      waiting.push(resolve);
    });
  return { hold, waiting };
}

function setup() {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const hook = renderHook(
    () => ({
      cell: useCommand(setCells),
      approve: useCommand(approvePayroll),
      edits: useIsMutating({ mutationKey: PAYROLL_EDITS }),
    }),
    { wrapper },
  );
  return { client, hook };
}

describe('edits in flight', () => {
  it('a cell save is seen under "payroll" until it lands, then the sheet is read again', async () => {
    const { hold, waiting } = heldAnswers();
    server.use(
      http.put(`${BASE}/api/v1/payroll/pr-1/employees/e-1/cells`, async () => {
        await hold();
        return HttpResponse.json(personOf({ version: 2 }));
      }),
    );
    const { client, hook } = setup();
    client.setQueryData(payrollKeys.grid('pr-1'), 'grid');
    client.setQueryData(['people', 'employee', 'e-1'], 'card');

    let saved: Promise<unknown> = Promise.resolve();
    act(() => {
      saved = hook.result.current.cell.submit({
        payrollId: 'pr-1',
        employeeId: 'e-1',
        body: { cells: [{ column_code: 'bonus', amount: 500_050 as never, basis: null }], version: 1 },
      });
    });
    await waitFor(() => {
      expect(hook.result.current.edits).toBe(1);
    });
    expect(client.getQueryState(payrollKeys.grid('pr-1'))?.isInvalidated).toBe(false);

    await act(async () => {
      waiting.forEach((release) => {
        release();
      });
      await saved;
    });
    await waitFor(() => {
      expect(hook.result.current.edits).toBe(0);
    });
    expect(client.getQueryState(payrollKeys.grid('pr-1'))?.isInvalidated).toBe(true);
    expect(client.getQueryState(['people', 'employee', 'e-1'])?.isInvalidated).toBe(false);
  });

  it('a life-cycle step is not an edit: the bar does not wait for itself', async () => {
    const { hold, waiting } = heldAnswers();
    const bodies: unknown[] = [];
    server.use(
      http.post(`${BASE}/api/v1/payroll/pr-1/approve`, async ({ request }) => {
        bodies.push(await request.json());
        await hold();
        return HttpResponse.json(sheetOf({ status: 'approved', number: '17' }));
      }),
    );
    const { hook } = setup();
    let approved: Promise<unknown> = Promise.resolve();
    act(() => {
      approved = hook.result.current.approve.submit({
        payrollId: 'pr-1',
        body: { expected_total_payout: 8_000_000 as never },
      });
    });
    await waitFor(() => {
      expect(hook.result.current.approve.pending).toBe(true);
    });
    expect(hook.result.current.edits).toBe(0);
    await waitFor(() => {
      expect(waiting).toHaveLength(1);
    });
    await act(async () => {
      waiting.forEach((release) => {
        release();
      });
      await approved;
    });
    expect(bodies).toEqual([{ expected_total_payout: 8_000_000 }]);
  });
});
