import { can, defaultViewFor, visibleSections } from '@/shared/rbac/permissions';

import type { UserPayload } from './types';

/**
 * The first screen after sign-in, or null when the person may see no section. Roles pick a working start
 * before the general rule: finance and administrators live in the accountable desk, a time-keeper in the
 * timesheet, and a guard who signs in here wants his own payslip.
 */
export function startRoute(user: Pick<UserPayload, 'roles' | 'permissions' | 'employee_id'>): string | null {
  const { roles, permissions } = user;
  if ((roles.includes('finance') || roles.includes('admin')) && can(permissions, 'core.accountable.view')) {
    return '/money/accountable';
  }
  if (roles.includes('timekeeper') && can(permissions, 'core.timesheet.view')) {
    return '/payroll/timesheet';
  }
  const employeeId = user.employee_id ?? '';
  // Only a plain guard: a guard who also holds an office role starts where that role works.
  if (
    roles.length === 1 &&
    roles[0] === 'guard' &&
    employeeId !== '' &&
    can(permissions, 'core.payslip.view_own')
  ) {
    return `/people/employees/r/${encodeURIComponent(employeeId)}?tab=payslip`;
  }
  const [first] = visibleSections(permissions);
  if (first === undefined) return null;
  return `/${first.slug}/${defaultViewFor(first, permissions)}`;
}
