import { describe, expect, it } from 'vitest';

import type { WireRequest } from '@/shared/commands/wire-command';
import { изМеты } from '@/shared/ui/toasts/confirmation';

import * as commands from './commands';
import { bulkFactOf, gridOf, personOf } from './fixtures';
import { payrollKeys } from './keys';

interface AnyCommand {
  describe: (input: never, key: string) => WireRequest;
  invalidates: unknown;
  writes?: unknown;
  mutationKey?: unknown;
  meta?: unknown;
}

const ALL = Object.entries(commands as Record<string, unknown>).filter(
  (entry): entry is [string, AnyCommand] =>
    typeof entry[1] === 'object' && entry[1] !== null && 'describe' in entry[1],
);

function command(name: string): AnyCommand {
  const found = ALL.find(([key]) => key === name)?.[1];
  if (found === undefined) throw new Error(`no command ${name}`);
  return found;
}

const PAYROLL = [['payroll']];
const PAYOUTS = [['payroll'], ['people']];

describe('declarations', () => {
  it.each<[string, unknown, boolean]>([
    ['createPayroll', PAYROLL, false],
    ['generatePayrolls', PAYROLL, false],
    ['setCells', PAYROLL, true],
    ['recalculate', PAYROLL, true],
    ['updateRow', PAYROLL, true],
    ['setRowRate', PAYROLL, true],
    ['addRow', PAYROLL, true],
    ['submitPayroll', PAYROLL, false],
    ['secondApprovePayroll', PAYROLL, false],
    ['approvePayroll', PAYROLL, false],
    ['markPayrollPaid', PAYROLL, false],
    ['returnPayrollToWork', PAYROLL, false],
    ['markPaid', PAYOUTS, false],
    ['markPaidBulk', PAYOUTS, false],
    ['reverseFact', [['payroll'], ['people'], ['payouts']], false],
  ])('%s marks %j stale; runs under "payroll": %s', (name, stale, edits) => {
    const declared = command(name);
    expect(declared.invalidates).toEqual(stale);
    expect(declared.mutationKey).toEqual(edits ? ['payroll'] : undefined);
    // Nothing is written before the server's recomputation arrives.
    expect(declared.writes).toBeUndefined();
  });

  it('declares every command of the contract', () => {
    expect(ALL.map(([name]) => name).sort()).toEqual(
      [
        'addRow',
        'approvePayroll',
        'createPayroll',
        'generatePayrolls',
        'markPaid',
        'markPaidBulk',
        'markPayrollPaid',
        'recalculate',
        'returnPayrollToWork',
        'reverseFact',
        'secondApprovePayroll',
        'setCells',
        'setRowRate',
        'submitPayroll',
        'updateRow',
      ].sort(),
    );
  });
});

describe('toasts', () => {
  const sheetInput = { payrollId: 'pr-1', body: { version: 3 } };
  it.each<[string, unknown, unknown, { что: string; подробность?: string } | null]>([
    ['createPayroll', { year: 2026, month: 8 }, {}, { что: 'Ведомость создана' }],
    ['generatePayrolls', { year: 2026, month: 8 }, { created: 1 }, { что: 'Ведомость создана' }],
    ['generatePayrolls', { year: 2026, month: 8 }, { created: 58 }, { что: 'Ведомостей создано: 58' }],
    ['setCells', {}, personOf(), null],
    ['recalculate', {}, { summary: 'Пересчитано 12 человек' }, { что: 'Пересчитано 12 человек' }],
    ['recalculate', {}, { summary: '' }, { что: 'Ведомость пересчитана' }],
    ['updateRow', { body: { is_excluded: true } }, {}, { что: 'Строка выведена из расчёта' }],
    ['updateRow', { body: { is_excluded: false } }, {}, { что: 'Строка возвращена в расчёт' }],
    ['updateRow', { body: { hours: '558.00' } }, {}, { что: 'Строка изменена' }],
    ['setRowRate', {}, {}, { что: 'Тариф изменён', подробность: 'Основание видно в разборе строки' }],
    ['addRow', {}, {}, { что: 'Строка добавлена' }],
    ['submitPayroll', sheetInput, {}, { что: 'Ведомость отправлена на решение' }],
    ['secondApprovePayroll', sheetInput, {}, { что: 'Ведомость согласована' }],
    ['approvePayroll', sheetInput, {}, { что: 'Ведомость утверждена: деньги проведены' }],
    ['markPayrollPaid', sheetInput, {}, { что: 'Выплата отмечена' }],
    ['returnPayrollToWork', {}, {}, { что: 'Ведомость вернулась в работу' }],
    ['markPaid', {}, {}, { что: 'Выплата отмечена', подробность: 'человек ушёл из списка «кому перевести»' }],
    [
      'markPaidBulk',
      { payroll_id: 'pr-1' },
      bulkFactOf({ created: 3 }),
      { что: '3\u00a0выплаты отмечены', подробность: 'на сумму, которую видно в полосе над сеткой' },
    ],
    [
      'markPaidBulk',
      { payroll_id: 'pr-1' },
      bulkFactOf({ created: 5 }),
      { что: '5\u00a0выплат отмечено', подробность: 'на сумму, которую видно в полосе над сеткой' },
    ],
    [
      'markPaidBulk',
      { payroll_id: 'pr-1' },
      bulkFactOf({ created: 21 }),
      { что: '21\u00a0выплата отмечена', подробность: 'на сумму, которую видно в полосе над сеткой' },
    ],
    [
      'reverseFact',
      {},
      {},
      { что: 'Выплата отменена', подробность: 'человек снова в списке «кому перевести»' },
    ],
  ])('%s says %j', (name, input, answer, toast) => {
    expect(изМеты(command(name).meta, input, answer)).toEqual(toast);
  });
});

describe('requests', () => {
  it.each<[string, unknown, string, string, unknown]>([
    [
      'createPayroll',
      { year: 2026, month: 8, site_id: null, legal_entity_id: 'le-1' },
      'POST',
      '/api/v1/payroll',
      { year: 2026, month: 8, site_id: null, legal_entity_id: 'le-1' },
    ],
    [
      'generatePayrolls',
      { year: 2026, month: 8 },
      'POST',
      '/api/v1/payroll/generate',
      { year: 2026, month: 8 },
    ],
    [
      'setCells',
      {
        payrollId: 'pr/1',
        employeeId: 'e-1',
        body: { cells: [{ column_code: 'bonus', amount: 500_050, basis: null }], version: 4 },
      },
      'PUT',
      '/api/v1/payroll/pr%2F1/employees/e-1/cells',
      { cells: [{ column_code: 'bonus', amount: 500_050, basis: null }], version: 4 },
    ],
    ['recalculate', { payrollId: 'pr-1' }, 'POST', '/api/v1/payroll/pr-1/recalculate', undefined],
    [
      'updateRow',
      { rowId: 'r-1', body: { hours: '558.00', version: 2 } },
      'PUT',
      '/api/v1/payroll/rows/r-1',
      { hours: '558.00', version: 2 },
    ],
    [
      'setRowRate',
      {
        rowId: 'r-1',
        body: {
          basis: 'штраф заказчика',
          rate_mode: 'by_target',
          target_amount: 7_451_600,
          norm_hours: '372',
          version: 2,
        },
      },
      'PUT',
      '/api/v1/payroll/rows/r-1/rate',
      {
        basis: 'штраф заказчика',
        rate_mode: 'by_target',
        target_amount: 7_451_600,
        norm_hours: '372',
        version: 2,
      },
    ],
    [
      'addRow',
      { payrollId: 'pr-1', body: { employee_id: 'e-1', assignment_id: 'a-1' } },
      'POST',
      '/api/v1/payroll/pr-1/rows',
      { employee_id: 'e-1', assignment_id: 'a-1' },
    ],
    [
      'submitPayroll',
      { payrollId: 'pr-1', body: { version: 3 } },
      'POST',
      '/api/v1/payroll/pr-1/submit',
      { version: 3 },
    ],
    [
      'secondApprovePayroll',
      { payrollId: 'pr-1', body: { version: 3 } },
      'POST',
      '/api/v1/payroll/pr-1/second-approve',
      { version: 3 },
    ],
    [
      'approvePayroll',
      { payrollId: 'pr-1', body: { expected_total_payout: 128_430_000 } },
      'POST',
      '/api/v1/payroll/pr-1/approve',
      { expected_total_payout: 128_430_000 },
    ],
    [
      'markPayrollPaid',
      { payrollId: 'pr-1', body: { version: 4 } },
      'POST',
      '/api/v1/payroll/pr-1/mark-paid',
      { version: 4 },
    ],
    [
      'returnPayrollToWork',
      { payrollId: 'pr-1', basis: '  часы пришли поздно ' },
      'POST',
      '/api/v1/payroll/pr-1/return-to-work',
      { basis: 'часы пришли поздно' },
    ],
    [
      'markPaid',
      { payroll_employee_id: 'pe-1', amount: 3_313_100, method_used: 'card' },
      'POST',
      '/api/v1/payouts/facts',
      { payroll_employee_id: 'pe-1', amount: 3_313_100, method_used: 'card' },
    ],
    ['markPaidBulk', { payroll_id: 'pr-1' }, 'POST', '/api/v1/payouts/facts/bulk', { payroll_id: 'pr-1' }],
    [
      'reverseFact',
      { factId: 'f-1', basis: ' ушёл не тому ' },
      'POST',
      '/api/v1/payouts/facts/f-1/reverse',
      { basis: 'ушёл не тому' },
    ],
  ])('%s goes to its path', (name, input, method, path, body) => {
    const request = command(name).describe(input as never, 'key-1');
    expect({ method: request.method, path: request.path, body: request.body }).toEqual({
      method,
      path,
      body,
    });
  });

  it.each<[string, boolean]>([
    ['createPayroll', true],
    ['generatePayrolls', true],
    ['addRow', true],
    ['markPaid', true],
    ['markPaidBulk', true],
    ['setCells', false],
    ['approvePayroll', false],
    ['reverseFact', false],
  ])('%s carries the form’s operation key: %s', (name, carries) => {
    const input = { payrollId: 'p', rowId: 'r', factId: 'f', employeeId: 'e', basis: 'b', body: {} };
    expect(command(name).describe(input as never, 'key-1').idempotencyKey).toBe(
      carries ? 'key-1' : undefined,
    );
  });
});

describe('keys', () => {
  const filter = {
    year: 2026,
    month: 8,
    status: '',
    legal_entity_id: '',
    customer_id: '',
    kind: '' as const,
  };
  it.each([
    [payrollKeys.registry(filter), ['payroll', 'registry', 2026, 8, '', '', '', '']],
    [
      payrollKeys.registry({
        ...filter,
        status: 'draft',
        legal_entity_id: 'le-1',
        customer_id: 'c-1',
        kind: 'admin',
      }),
      ['payroll', 'registry', 2026, 8, 'draft', 'le-1', 'c-1', 'admin'],
    ],
    [payrollKeys.grid('pr-1'), ['payroll', 'grid', 'pr-1']],
    [payrollKeys.employee('e-1', { year: 2026, month: 8 }), ['payroll', 'employee', 'e-1', 2026, 8]],
    [payrollKeys.employee('e-1', null), ['payroll', 'employee', 'e-1', 'все', 'все']],
    [payrollKeys.assignments('e-1'), ['people', 'assignments', 'e-1']],
    [payrollKeys.facts('e-1'), ['people', 'payout-facts', 'e-1']],
  ])('%j', (key, expected) => {
    expect(key).toEqual(expected);
  });
});

describe('a saved cell in the cached grid', () => {
  it('replaces the person of the same calculation id and leaves the others', () => {
    const other = personOf({ id: 'pe-2', employee_id: 'e-2' });
    const grid = gridOf({ employees: [personOf(), other] });
    const saved = personOf({ total_payout: 100, version: 2 });
    const next = commands.withPerson(grid, saved);
    expect(next.employees).toEqual([saved, other]);
    expect(grid.employees?.[0]?.total_payout).toBe(3_313_100);
  });

  it('leaves a grid without people as it is', () => {
    const grid = gridOf();
    delete grid.employees;
    expect(commands.withPerson(grid, personOf())).toBe(grid);
  });
});
