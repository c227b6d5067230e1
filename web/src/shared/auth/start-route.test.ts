import { describe, expect, it } from 'vitest';

import { startRoute } from './start-route';

describe('startRoute', () => {
  it.each([
    {
      name: 'finance with the accountable desk',
      roles: ['finance'],
      permissions: ['core.employee.view', 'core.accountable.view'],
      expected: '/money/accountable',
    },
    {
      name: 'an administrator with the accountable desk',
      roles: ['admin'],
      permissions: ['core.setting.view', 'core.accountable.view'],
      expected: '/money/accountable',
    },
    {
      name: 'finance without the accountable desk falls through to the first visible section',
      roles: ['finance'],
      permissions: ['core.payroll.view'],
      expected: '/payroll/sheets',
    },
    {
      name: 'a time-keeper',
      roles: ['timekeeper'],
      permissions: ['core.employee.view', 'core.timesheet.view'],
      expected: '/payroll/timesheet',
    },
    {
      name: 'a plain guard gets his own payslip',
      roles: ['guard'],
      employee_id: 'emp/7 а',
      permissions: ['core.payslip.view_own'],
      expected: '/people/employees/r/emp%2F7%20%D0%B0?tab=payslip',
    },
    {
      name: 'a guard who is also finance does not get the payslip',
      roles: ['guard', 'finance'],
      employee_id: 'emp-7',
      permissions: ['core.payslip.view_own', 'core.employee.view'],
      expected: '/people/employees',
    },
    {
      name: 'a guard without an employee record has nowhere to go',
      roles: ['guard'],
      employee_id: null,
      permissions: ['core.payslip.view_own'],
      expected: null,
    },
    {
      name: 'the dashboard alone opens the payroll summary, not the cases queue',
      roles: ['deputy'],
      permissions: ['core.dashboard.view'],
      expected: '/payroll/summary',
    },
    {
      name: 'the blacklist alone opens hiring on the blacklist',
      roles: ['recruiter'],
      permissions: ['hiring.blacklist.view'],
      expected: '/hiring/blacklist',
    },
    { name: 'no codes at all', roles: ['hr'], permissions: [], expected: null },
  ])('$name → $expected', ({ roles, permissions, expected, ...rest }) => {
    const employeeId = 'employee_id' in rest ? rest.employee_id : null;
    expect(startRoute({ roles, permissions, employee_id: employeeId })).toBe(expected);
  });
});
