import { describe, expect, it } from 'vitest';

import {
  can,
  canAny,
  canOpenView,
  defaultViewFor,
  opensOwnRecord,
  sectionBySlug,
  visibleSections,
} from './permissions';
import { SECTIONS, VIEWS, viewDef, viewsOf, type SectionSlug } from './sections';

const slugs = (codes: readonly string[]) => visibleSections(codes).map((section) => section.slug);

describe('can and canAny', () => {
  it.each([
    { codes: ['core.employee.view'], code: 'core.employee.view', held: true },
    // Exact codes only: a prefix or a broader-looking code is not the code.
    { codes: ['core.employee.view'], code: 'core.employee', held: false },
    { codes: ['core.employee.view.extra'], code: 'core.employee.view', held: false },
    { codes: [], code: 'core.employee.view', held: false },
  ])('$codes holds $code: $held', ({ codes, code, held }) => {
    expect(can(codes, code)).toBe(held);
  });

  it('canAny holds when any one wanted code is held, and never for an empty wish list', () => {
    expect(canAny(['b'], ['a', 'b'])).toBe(true);
    expect(canAny(['c'], ['a', 'b'])).toBe(false);
    expect(canAny(['a'], [])).toBe(false);
  });
});

describe('visibleSections', () => {
  // One row per section: each code that opens it alone, and a code that must not.
  it.each<[SectionSlug, string[]]>([
    ['money', ['core.accountable.view']],
    ['people', ['core.employee.view']],
    ['sites', ['core.dictionary.view']],
    ['payroll', ['core.payroll.view', 'core.timesheet.view', 'core.official.view', 'core.dashboard.view']],
    [
      'hiring',
      ['hiring.candidate.view', 'hiring.blacklist.view', 'hiring.avito.view', 'hiring.assistant.view'],
    ],
    ['settings', ['core.setting.view']],
  ])('%s is visible by each of %j alone', (slug, codes) => {
    for (const code of codes) expect(slugs([code])).toContain(slug);
  });

  it.each<[string, string[], SectionSlug[]]>([
    // "Объекты" by exactly the site-list code: the broader-sounding edit and report codes do not open it.
    ['sites needs the dictionary view', ['core.dictionary.edit', 'core.report.view'], []],
    ['settings needs the settings view', ['core.setting.edit', 'core.audit.view'], []],
    ['cases: its own code alone is not enough', ['core.dashboard.view'], ['payroll']],
    [
      'cases with the accountable source',
      ['core.dashboard.view', 'core.accountable.view'],
      ['money', 'payroll', 'cases'],
    ],
    [
      'cases with the employee source',
      ['core.dashboard.view', 'core.employee.view'],
      ['people', 'payroll', 'cases'],
    ],
    ['cases with the official source', ['core.dashboard.view', 'core.official.view'], ['payroll', 'cases']],
    [
      'cases: a source without its own code',
      ['core.accountable.view', 'core.official.view'],
      ['money', 'payroll'],
    ],
    ['a time-keeper', ['core.timesheet.view'], ['payroll']],
    ['no codes at all', [], []],
    ['codes the client does not know', ['core.payslip.view_own', 'x.y.z'], []],
  ])('%s', (_name, codes, visible) => {
    expect(slugs(codes)).toEqual(visible);
  });

  it('keeps registry order whatever the order of the codes', () => {
    const all = SECTIONS.flatMap((section) => [...section.permissions, ...(section.alsoAnyOf ?? [])]);
    const order = ['money', 'people', 'sites', 'payroll', 'cases', 'hiring', 'settings'];
    expect(slugs(all)).toEqual(order);
    expect(slugs([...all].reverse())).toEqual(order);
  });
});

describe('defaultViewFor', () => {
  it.each<[SectionSlug, string[], string]>([
    ['payroll', ['core.payroll.view', 'core.timesheet.view', 'core.dashboard.view'], 'sheets'],
    ['payroll', ['core.timesheet.view', 'core.dashboard.view'], 'timesheet'],
    ['payroll', ['core.official.view', 'core.dashboard.view'], 'official'],
    ['payroll', ['core.dashboard.view'], 'summary'],
    ['hiring', ['hiring.candidate.view', 'hiring.blacklist.view'], 'candidates'],
    ['hiring', ['hiring.blacklist.view'], 'blacklist'],
    ['hiring', ['hiring.avito.view', 'hiring.assistant.view'], 'accounts'],
    ['hiring', ['hiring.assistant.view'], 'dialogs'],
    ['money', ['core.accountable.view'], 'accountable'],
    ['cases', ['core.dashboard.view'], 'list'],
    // Nothing held: the first view, which then explains itself instead of a blank screen.
    ['payroll', [], 'sheets'],
    ['hiring', ['core.employee.view'], 'candidates'],
  ])('%s with %j opens %s', (slug, codes, view) => {
    const section = sectionBySlug(slug);
    expect(section).toBeDefined();
    if (section !== undefined) expect(defaultViewFor(section, codes)).toBe(view);
  });

  it('every default view of every section is a view of the catalogue', () => {
    for (const section of SECTIONS) {
      for (const { view } of section.defaultViews) {
        expect(viewDef(section.slug, view)?.section).toBe(section.slug);
      }
    }
  });
});

describe('sectionBySlug', () => {
  it.each(['money', 'settings'])('finds %s', (slug) => {
    expect(sectionBySlug(slug)?.slug).toBe(slug);
  });
  it.each(['nope', 'Money', 'payrollx', '', 'toString', '__proto__'])('does not find %j', (slug) => {
    expect(sectionBySlug(slug)).toBeUndefined();
  });
});

describe('the screen catalogue', () => {
  it.each<[SectionSlug, string, string | undefined]>([
    ['payroll', 'debts', 'Долги'],
    ['settings', 'audit', 'Журнал действий'],
    ['people', 'type-none', 'Реестр людей'],
    ['people', 'type-42', 'Реестр людей'],
    ['people', 'type-', undefined],
    ['money', 'type-1', undefined],
    ['money', 'employees', undefined],
  ])('%s/%s → %s', (section, view, title) => {
    expect(viewDef(section, view)?.title).toBe(title);
  });

  it('a view slug is unique within its section', () => {
    const keys = VIEWS.map((def) => `${def.section}/${def.view}`);
    expect(new Set(keys).size).toBe(keys.length);
    expect(viewsOf('hiring').map((def) => def.view)).toEqual([
      'candidates',
      'funnel',
      'blacklist',
      'drafts',
      'checks',
      'accounts',
      'dialogs',
      'library',
    ]);
  });

  it('the audit log opens with either of its two codes', () => {
    const audit = viewDef('settings', 'audit');
    expect(audit && canOpenView(audit, ['core.audit.view_own'])).toBe(true);
    expect(audit && canOpenView(audit, ['core.audit.view'])).toBe(true);
    expect(audit && canOpenView(audit, ['core.setting.view'])).toBe(false);
  });
});

describe('opensOwnRecord', () => {
  const payslip = ['core.payslip.view_own'];
  it.each([
    { name: 'own card', codes: payslip, section: 'people', rowId: 'e1', employeeId: 'e1', opens: true },
    {
      name: 'someone else’s card',
      codes: payslip,
      section: 'people',
      rowId: 'e2',
      employeeId: 'e1',
      opens: false,
    },
    {
      name: 'the registry itself',
      codes: payslip,
      section: 'people',
      rowId: undefined,
      employeeId: 'e1',
      opens: false,
    },
    { name: 'no own record', codes: payslip, section: 'people', rowId: '', employeeId: null, opens: false },
    {
      name: 'another section',
      codes: payslip,
      section: 'money',
      rowId: 'e1',
      employeeId: 'e1',
      opens: false,
    },
    {
      name: 'without the payslip code',
      codes: [],
      section: 'people',
      rowId: 'e1',
      employeeId: 'e1',
      opens: false,
    },
  ])('$name: $opens', ({ codes, section, rowId, employeeId, opens }) => {
    expect(opensOwnRecord(codes, { section, rowId, employeeId })).toBe(opens);
  });
});
