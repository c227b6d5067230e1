// Records in the shape the server sends, for the tests of the pay sheets. Not a test file itself. Amounts are
// plain integers of kopecks and go through the same checks as an answer does.

import { checkedBulkFact, checkedEmployee, checkedGrid, checkedSheet } from './api';
import type { BulkFactOut, PayrollEmployeeOut, PayrollGridOut, PayrollOut, PayrollTotalsOut } from './types';

type Loose<T> = { [K in keyof T]?: unknown };

/** A sheet's fields as a test changes them, its totals figure by figure. */
export type SheetChange = Loose<Omit<PayrollOut, 'totals'>> & { totals?: Loose<PayrollTotalsOut> };

export function sheetOf(overrides: SheetChange = {}): PayrollOut {
  const { totals, ...rest } = overrides;
  return checkedSheet({
    id: 'pr-1',
    site_id: 's-1',
    site_name: 'ТЦ «Север»',
    legal_entity_id: 'le-1',
    legal_entity_name: 'ООО «Охрана»',
    period_year: 2026,
    period_month: 8,
    period_title: 'август 2026',
    number: null,
    status: 'draft',
    status_title: 'Черновик',
    is_administrative: false,
    template_id: 't-1',
    template_title: 'Объект',
    version: 3,
    can_edit: true,
    ...rest,
    totals: {
      employees_count: 12,
      rows_count: 13,
      excluded_rows: 0,
      accrued: 100_000_00,
      total_payout: 80_000_00,
      ...totals,
    },
  } as PayrollOut);
}

export function administrativeOf(overrides: SheetChange = {}): PayrollOut {
  return sheetOf({ id: 'pr-admin', site_id: null, site_name: null, is_administrative: true, ...overrides });
}

export function personOf(overrides: Loose<PayrollEmployeeOut> = {}): PayrollEmployeeOut {
  return checkedEmployee({
    id: 'pe-1',
    employee_id: 'e-1',
    employee_name: 'Иванов Пётр',
    employee_status: 'active',
    accruals_total: 8_500_000,
    official_paid: 2_593_500,
    official_rest: 2_593_400,
    unofficial_base: 3_313_100,
    advance_total: 0,
    after_advance: 3_313_100,
    total_payout: 3_313_100,
    flag_zeroed_by_cascade: false,
    no_official_row: false,
    flags: [],
    review_notes: [],
    calculated_at: '2026-08-20T10:00:00Z',
    payout_fact_id: null,
    payout_last4: '1234',
    payout_method: 'card',
    paid_at: null,
    paid_amount: null,
    paid_method: null,
    version: 1,
    ...overrides,
  } as PayrollEmployeeOut);
}

export function gridOf(overrides: Loose<PayrollGridOut> = {}): PayrollGridOut {
  const sheet = sheetOf();
  return checkedGrid({
    payroll: sheet,
    template: { id: 't-1', code: 'site', title: 'Объект', is_administrative: false },
    columns: [],
    employees: [personOf()],
    totals: sheet.totals,
    calculated: true,
    ...overrides,
  } as PayrollGridOut);
}

export function bulkFactOf(overrides: Loose<BulkFactOut> = {}): BulkFactOut {
  return checkedBulkFact({ created: 0, skipped: 0, total_amount: 0, rows: [], ...overrides } as BulkFactOut);
}
