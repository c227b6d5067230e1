// The seven sections of the interface, as plain data: the rail, the palette and the start route all read it,
// and none of them should have to draw anything to learn which sections exist. The order is the rail's order
// and the order of the first-available fallback.

export type SectionSlug = 'money' | 'people' | 'sites' | 'payroll' | 'cases' | 'hiring' | 'settings';

export interface DefaultView {
  view: string;
  /** The view opens first for a person who holds this code. */
  permission: string;
}

export interface SectionDef {
  slug: SectionSlug;
  title: string;
  /** The section is visible to a person who holds any of these. */
  permissions: readonly string[];
  /** A further condition: the person must also hold at least one of these. */
  alsoAnyOf?: readonly string[];
  /** Which view opens when the address names the section only, in order of preference. */
  defaultViews: readonly DefaultView[];
}

export const SECTIONS: readonly SectionDef[] = [
  {
    slug: 'money',
    title: 'Деньги',
    permissions: ['core.accountable.view'],
    defaultViews: [{ view: 'accountable', permission: 'core.accountable.view' }],
  },
  {
    slug: 'people',
    title: 'Люди',
    permissions: ['core.employee.view'],
    defaultViews: [{ view: 'employees', permission: 'core.employee.view' }],
  },
  {
    slug: 'sites',
    title: 'Объекты',
    // Exactly the code under which the server returns the site list: a broader one would show the section to
    // people who then get a refusal instead of a screen.
    permissions: ['core.dictionary.view'],
    defaultViews: [{ view: 'objects', permission: 'core.dictionary.view' }],
  },
  {
    slug: 'payroll',
    title: 'Расчёт',
    // A time-keeper and a site senior find their own work here too, and the dashboard alone still reaches the
    // summary. The view order sends whoever has pay sheets to them and leaves the summary last.
    permissions: ['core.payroll.view', 'core.timesheet.view', 'core.official.view', 'core.dashboard.view'],
    defaultViews: [
      { view: 'sheets', permission: 'core.payroll.view' },
      { view: 'timesheet', permission: 'core.timesheet.view' },
      { view: 'official', permission: 'core.official.view' },
      { view: 'summary', permission: 'core.dashboard.view' },
    ],
  },
  {
    slug: 'cases',
    title: 'Дела',
    permissions: ['core.dashboard.view'],
    // The queue is built from other sections' lists; without one of them there is nothing to build it from.
    alsoAnyOf: ['core.accountable.view', 'core.employee.view', 'core.official.view'],
    defaultViews: [{ view: 'list', permission: 'core.dashboard.view' }],
  },
  {
    slug: 'hiring',
    title: 'Найм',
    // Its four areas go to different roles: finance sees only the blacklist, the administrator the platform.
    permissions: [
      'hiring.candidate.view',
      'hiring.blacklist.view',
      'hiring.avito.view',
      'hiring.assistant.view',
    ],
    defaultViews: [
      { view: 'candidates', permission: 'hiring.candidate.view' },
      { view: 'blacklist', permission: 'hiring.blacklist.view' },
      { view: 'accounts', permission: 'hiring.avito.view' },
      { view: 'dialogs', permission: 'hiring.assistant.view' },
    ],
  },
  {
    slug: 'settings',
    title: 'Настройки',
    permissions: ['core.setting.view'],
    defaultViews: [{ view: 'general', permission: 'core.setting.view' }],
  },
];
