import { keepPreviousData } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';

import {
  checkedEmployee,
  checkedGrid,
  checkedRow,
  checkedSheet,
  fetchEmployeeCard,
  fetchFacts,
  fetchGrid,
  fetchRegistry,
  registryFilterOf,
  registryQueryString,
} from './api';
import { gridOf, personOf, sheetOf } from './fixtures';
import { employeeCardQuery, gridQuery, registryQuery, samePersonCard } from './queries';
import type { EmployeePayrollsOut, PayrollRowOut, RegistrySelection } from './types';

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

const NO_FILTER: RegistrySelection = {
  year: 2026,
  month: 8,
  status: '',
  legal_entity_id: '',
  customer_id: '',
  kind: '',
};

function rowOf(overrides: Partial<Record<keyof PayrollRowOut, unknown>> = {}): PayrollRowOut {
  return {
    id: 'r-1',
    assignment_id: 'a-1',
    post_name: 'Пост 1',
    row_type: 'hourly',
    row_type_title: 'Почасовая',
    hours: '558.00',
    rate: '152.329749',
    period_amount: 8_500_000,
    norm_hours: '558.0',
    accrued: 8_500_000,
    is_excluded: false,
    exclusion_basis: null,
    amounts: { bonus: 500_000 },
    sort_order: 1,
    version: 1,
    ...overrides,
  } as PayrollRowOut;
}

describe('registry query', () => {
  it.each<[string, Partial<RegistrySelection>, string]>([
    ['no filter', {}, '?year=2026&month=8'],
    [
      'every filter, administrative only',
      { status: 'draft', legal_entity_id: 'le 1', customer_id: 'c-1', kind: 'admin' },
      '?year=2026&month=8&status=draft&legal_entity_id=le%201&customer_id=c-1&administrative_only=true',
    ],
    ['site sheets: the kind is not sent', { kind: 'site' }, '?year=2026&month=8'],
  ])('%s', (_case, change, query) => {
    expect(registryQueryString(registryFilterOf({ ...NO_FILTER, ...change }))).toBe(query);
  });

  it('sends a site when one is asked, and leaves empty texts out', () => {
    expect(
      registryQueryString({ year: 2026, month: 8, status: '', site_id: 's/1', administrative_only: false }),
    ).toBe('?year=2026&month=8&site_id=s%2F1&administrative_only=false');
  });

  it('reads the month’s sheets and checks their amounts', async () => {
    const asked: string[] = [];
    server.use(
      http.get(`${BASE}/api/v1/payroll`, ({ request }) => {
        asked.push(new URL(request.url).search);
        return HttpResponse.json({
          items: [sheetOf()],
          total: 1,
          generated_at: '2026-08-14T11:32:00Z',
        });
      }),
    );
    const list = await fetchRegistry(registryFilterOf({ ...NO_FILTER, kind: 'admin' }));
    expect(asked).toEqual(['?year=2026&month=8&administrative_only=true']);
    expect(list.items[0]?.totals.total_payout).toBe(8_000_000);

    server.use(
      http.get(`${BASE}/api/v1/payroll`, () =>
        HttpResponse.json({
          items: [{ ...sheetOf(), totals: { ...sheetOf().totals, accrued: 10.5 } }],
          total: 1,
          generated_at: '2026-08-14T11:32:00Z',
        }),
      ),
    );
    await expect(fetchRegistry(registryFilterOf(NO_FILTER))).rejects.toThrow(/копейки/);
  });
});

describe('answers checked on arrival', () => {
  it.each<[string, () => unknown, RegExp]>([
    [
      'a fractional sheet total',
      () => checkedSheet({ ...sheetOf(), totals: { ...sheetOf().totals, total_payout: 0.5 as never } }),
      /копейки/,
    ],
    [
      'a norm sent as a number',
      () => checkedSheet({ ...sheetOf(), norm_hours: 558 as never }),
      /десятичной строкой/,
    ],
    ['hours sent as a number', () => checkedRow(rowOf({ hours: 558 })), /десятичной строкой/],
    ['a rate with a comma', () => checkedRow(rowOf({ rate: '152,33' })), /десятичной строкой/],
    ['a float in the row’s amounts', () => checkedRow(rowOf({ amounts: { bonus: 0.1 } })), /копейки/],
    ['a float period amount', () => checkedRow(rowOf({ period_amount: 85_000.5 })), /копейки/],
    [
      'a float in the person’s amounts',
      () => checkedEmployee({ ...personOf(), amounts: { fine: 1.5 as never } }),
      /копейки/,
    ],
    [
      'an unsafe total to pay',
      () => checkedEmployee({ ...personOf(), total_payout: (2 ** 53) as never }),
      /копейки/,
    ],
    [
      'a float official remainder',
      () => checkedEmployee({ ...personOf(), official_rest: 0.01 as never }),
      /копейки/,
    ],
    [
      'a float explain step',
      () =>
        checkedEmployee({
          ...personOf(),
          explain: [{ step: 1, code: 'x', title: 't', text: '', amount: 1.5 as never, running_total: null }],
        }),
      /копейки/,
    ],
    [
      'a person’s row in the grid',
      () => checkedGrid({ ...gridOf(), employees: [{ ...personOf(), rows: [rowOf({ accrued: '100' })] }] }),
      /копейки/,
    ],
  ])('refuses %s', (_case, check, message) => {
    expect(check).toThrow(message);
  });

  it('keeps hidden official figures and absent optional keys as they came', () => {
    const person = checkedEmployee({ ...personOf(), official_paid: null, official_rest: null });
    expect(person.official_paid).toBeNull();
    expect(person.official_rest).toBeNull();
    expect('amounts' in person).toBe(false);
    const sheet = checkedSheet(sheetOf());
    expect('norm_hours' in sheet).toBe(false);
    expect(checkedRow(rowOf({ hours: null })).hours).toBeNull();
  });

  it('reads a grid by its identifier', async () => {
    server.use(
      http.get(`${BASE}/api/v1/payroll/pr%2F1`, () =>
        HttpResponse.json({ ...gridOf(), employees: [{ ...personOf(), rows: [rowOf()] }] }),
      ),
    );
    const grid = await fetchGrid('pr/1');
    expect(grid.employees?.[0]?.rows?.[0]?.amounts).toEqual({ bonus: 500_000 });
  });
});

describe('a person’s overview and payout marks', () => {
  const card: EmployeePayrollsOut = {
    employee_id: 'e-1',
    employee_name: 'Иванов Пётр',
    employee_status: 'active',
    period_year: 2026,
    period_month: 8,
    entities_count: 1,
    note: null,
    entities: [
      {
        legal_entity_id: 'le-1',
        legal_entity_name: 'ООО «Охрана»',
        accrued: 100 as never,
        total_payout: 50 as never,
        payrolls: [],
      },
    ],
  };

  it('asks for the month when one is given, and checks the amounts of each legal entity', async () => {
    const asked: string[] = [];
    server.use(
      http.get(`${BASE}/api/v1/payroll/employees/e-1`, ({ request }) => {
        asked.push(new URL(request.url).search);
        return HttpResponse.json(card);
      }),
    );
    await fetchEmployeeCard('e-1', { year: 2026, month: 8 });
    await fetchEmployeeCard('e-1', null);
    expect(asked).toEqual(['?year=2026&month=8', '']);

    server.use(
      http.get(`${BASE}/api/v1/payroll/employees/e-1`, () =>
        HttpResponse.json({ ...card, entities: [{ ...card.entities?.[0], accrued: 0.5 }] }),
      ),
    );
    await expect(fetchEmployeeCard('e-1', null)).rejects.toThrow(/копейки/);
  });

  it.each([
    ['a list response', (items: unknown[]) => ({ items, total: 1, generated_at: '2026-08-14T11:32:00Z' })],
    ['a bare list', (items: unknown[]) => items],
  ])('reads the marks from %s', async (_case, shape) => {
    const asked: string[] = [];
    const fact = {
      id: 'f-1',
      payroll_employee_id: 'pe-1',
      employee_id: 'e-1',
      employee_name: 'Иванов Пётр',
      amount: -3_313_100,
      paid_at: '2026-08-25',
      reversal_of_id: 'f-0',
    };
    server.use(
      http.get(`${BASE}/api/v1/payouts/facts`, ({ request }) => {
        asked.push(new URL(request.url).search);
        return HttpResponse.json(shape([fact]) as never);
      }),
    );
    const list = await fetchFacts({ payroll_employee_id: 'pe-1' });
    expect(asked).toEqual(['?payroll_employee_id=pe-1']);
    expect(list.items).toEqual([fact]);
  });
});

describe('reads keep the previous data where the screen needs it', () => {
  it('the registry and the grid keep the previous answer while the next loads', () => {
    expect(registryQuery(NO_FILTER).placeholderData).toBe(keepPreviousData);
    expect(gridQuery('pr-1').placeholderData).toBe(keepPreviousData);
  });

  it('a person’s overview keeps the previous month of the same person only', () => {
    const keep = samePersonCard('e-1');
    const previous = { employee_id: 'e-1' } as EmployeePayrollsOut;
    expect(keep(previous, { queryKey: ['payroll', 'employee', 'e-1', 2026, 7] })).toBe(previous);
    expect(keep(previous, { queryKey: ['payroll', 'employee', 'e-2', 2026, 8] })).toBeUndefined();
    expect(employeeCardQuery('e-1', null).queryKey).toEqual(['payroll', 'employee', 'e-1', 'все', 'все']);
  });
});
