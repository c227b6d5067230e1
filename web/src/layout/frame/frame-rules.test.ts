import { describe, expect, it } from 'vitest';

import { isSectionActive, windowTitleFor } from './frame-rules';

describe('isSectionActive', () => {
  it.each([
    ['/payroll', 'payroll', true],
    ['/payroll/', 'payroll', true],
    // Lit on any view of the section, although its entry leads to this person's default view.
    ['/payroll/timesheet', 'payroll', true],
    ['/payroll/sheets/r/17', 'payroll', true],
    // A first segment that merely begins with the slug is another address.
    ['/payrollx', 'payroll', false],
    ['/payrollx/timesheet', 'payroll', false],
    ['/money/payroll', 'payroll', false],
    ['/', 'payroll', false],
  ])('%s lights %s: %s', (pathname, slug, active) => {
    expect(isSectionActive(pathname, slug)).toBe(active);
  });
});

describe('windowTitleFor', () => {
  it.each([
    ['/payroll/timesheet', 'Расчёт — Тарвел'],
    ['/cases', 'Дела — Тарвел'],
    ['/hiring/blacklist/r/5', 'Найм — Тарвел'],
    ['/', 'Тарвел'],
    ['/nosuch/view', 'Тарвел'],
    ['/payrollx', 'Тарвел'],
    ['/%E0%A4%A', 'Тарвел'],
  ])('%s → %s', (pathname, title) => {
    expect(windowTitleFor(pathname)).toBe(title);
  });
});
