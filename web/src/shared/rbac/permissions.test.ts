import { describe, expect, it } from 'vitest';

import { SECTIONS } from '@/app/sections';

import { defaultViewFor, sectionBySlug, visibleSections } from './permissions';

describe('visibleSections', () => {
  it.each([
    { codes: ['core.timesheet.view'], visible: ['payroll'] },
    // "Дела" needs a source list besides its own code.
    { codes: ['core.dashboard.view'], visible: ['payroll'] },
    { codes: ['core.dashboard.view', 'core.official.view'], visible: ['payroll', 'cases'] },
    { codes: ['core.setting.view', 'core.accountable.view'], visible: ['money', 'settings'] },
    { codes: ['hiring.avito.view'], visible: ['hiring'] },
    { codes: [], visible: [] },
  ])('$codes → $visible', ({ codes, visible }) => {
    expect(visibleSections(codes).map((section) => section.slug)).toEqual(visible);
  });
});

describe('defaultViewFor', () => {
  const payroll = sectionBySlug('payroll');
  it.each([
    { codes: ['core.payroll.view', 'core.timesheet.view'], view: 'sheets' },
    { codes: ['core.timesheet.view', 'core.dashboard.view'], view: 'timesheet' },
    { codes: ['core.dashboard.view'], view: 'summary' },
    // Nothing held: the first view, which explains itself.
    { codes: [], view: 'sheets' },
  ])('payroll with $codes opens $view', ({ codes, view }) => {
    expect(payroll && defaultViewFor(payroll, codes)).toBe(view);
  });

  it('the registry has the seven sections in rail order', () => {
    expect(SECTIONS.map((section) => section.slug)).toEqual([
      'money',
      'people',
      'sites',
      'payroll',
      'cases',
      'hiring',
      'settings',
    ]);
    expect(sectionBySlug('nope')).toBeUndefined();
  });
});
