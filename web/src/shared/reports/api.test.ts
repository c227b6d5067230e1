import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { serverAddress } from '@/shared/api/server-address';

import {
  exportCashFlow,
  exportDebts,
  exportOfficialPeriod,
  exportPayoutRegister,
  exportPayroll,
  exportPayrollSummary,
  exportReconciliation,
  exportStaffing,
  fetchPayrollSummary,
  fetchStaffing,
} from './api';

let answer: () => Response;
const asked: string[] = [];

beforeEach(() => {
  asked.length = 0;
  answer = () => new Response('PK', { status: 200 });
  vi.stubGlobal('fetch', (input: string) => {
    asked.push(input.slice(serverAddress().length));
    return Promise.resolve(answer());
  });
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('workbook requests', () => {
  const cases = [
    {
      call: () => exportStaffing({ customer_id: 'c 1', legal_entity_id: null }),
      path: '/api/v1/reports/staffing/export?customer_id=c%201',
      fallback: 'Укомплектованность.xlsx',
    },
    {
      call: () => exportPayrollSummary({ year: 2026, month: 8, site_id: 's1' }),
      path: '/api/v1/reports/payroll-summary/export?site_id=s1&year=2026&month=8',
      fallback: 'Сводка 08.2026.xlsx',
    },
    {
      call: () => exportDebts({ year: 2026, month: 11, legal_entity_id: 'le' }),
      path: '/api/v1/reports/debts/export?year=2026&month=11&legal_entity_id=le',
      fallback: 'Реестр долгов 11.2026.xlsx',
    },
    {
      call: () => exportPayoutRegister({ year: 2027, month: 1 }),
      path: '/api/v1/reports/payouts/export?year=2027&month=1',
      fallback: 'Реестр выплат 01.2027.xlsx',
    },
    {
      call: () => exportCashFlow({ year: 2026, month: 8, accountable_person_id: 'p1' }),
      path: '/api/v1/reports/cash-flow/export?year=2026&month=8&accountable_person_id=p1',
      fallback: 'file',
    },
    {
      call: () => exportReconciliation({ accountable_person_id: 'p1' }),
      path: '/api/v1/reports/accountable/export?accountable_person_id=p1',
      fallback: 'file',
    },
    {
      call: () => exportPayroll('a/b', 'signing'),
      path: '/api/v1/payroll/a%2Fb/export?form=signing',
      fallback: 'file',
    },
    {
      call: () => exportOfficialPeriod('op1', 'Август 2026'),
      path: '/api/v1/official/periods/op1/export',
      fallback: 'Официальный контур Август 2026.xlsx',
    },
  ];

  it.each(cases)(
    '$path, named "$fallback" when the answer names no file',
    async ({ call, path, fallback }) => {
      const file = await call();
      expect(asked).toEqual([path]);
      expect(file.filename).toBe(fallback);
    },
  );
});

describe('report data', () => {
  it('keeps absent hours absent and passes the server’s percentages through', async () => {
    answer = () =>
      Response.json({
        items: [
          {
            site_id: 's1',
            site_name: 'Склад',
            legal_entity_id: 'le',
            legal_entity_name: 'ООО',
            required: 0,
            assigned: 0,
            deficit: 0,
            percent: null,
            norm_hours: null,
            fact_hours: '12.50',
            deficit_hours: null,
          },
        ],
        total_required: 0,
        total_assigned: 0,
        total_deficit: 0,
        understaffed_sites: 0,
        total_norm_hours: null,
        total_fact_hours: '12.50',
        total_deficit_hours: null,
        generated_at: '2026-08-01T10:00:00.000Z',
      });

    const staffing = await fetchStaffing({ year: 2026, month: 8 });

    expect(asked).toEqual(['/api/v1/reports/staffing?year=2026&month=8']);
    expect(staffing.items[0]).toMatchObject({ percent: null, norm_hours: null, fact_hours: '12.50' });
  });

  it.each([
    { field: 'total_payout', value: 10.5, message: 'копейки передаются целым числом, получено 10.5' },
    {
      field: 'hours_fact',
      value: 12.5,
      message: 'дробная величина передаётся десятичной строкой, получено «12.5»',
    },
  ])('refuses a summary whose $field is $value', async ({ field, value, message }) => {
    const sheet = {
      payroll_id: 'p1',
      site_id: null,
      site_name: null,
      legal_entity_id: 'le',
      legal_entity_name: 'ООО',
      status: 'draft',
      status_title: 'Черновик',
      employees: 3,
      hours_fact: '120.00',
      accrued: 100,
      official_total: 0,
      advance_total: 0,
      advance_withheld: 0,
      deductions_total: 0,
      total_payout: 100,
      [field]: value,
    };
    const totals = {
      total_accrued: 100,
      total_official: 0,
      total_advance: 0,
      total_advance_withheld: 0,
      total_deductions: 0,
      total_payout: 100,
    };
    answer = () =>
      Response.json({ period_year: 2026, period_month: 8, items: [sheet], total_employees: 3, ...totals });

    await expect(fetchPayrollSummary({ year: 2026, month: 8 })).rejects.toThrow(message);
  });
});
