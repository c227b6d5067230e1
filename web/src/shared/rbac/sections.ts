// The seven sections of the interface, as plain data: the rail, the palette and the start route all read it,
// and none of them should have to draw anything to learn which sections exist. The order is the rail's order
// and the order of the first-available fallback. It sits with the visibility rules rather than in the app
// because those rules, the start route and the rail read it, and none of them may reach up into the app.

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

/** One view of a section: the title on its tab and the codes that open it (any one of them). */
export interface ViewDef {
  section: SectionSlug;
  view: string;
  title: string;
  permissions: readonly string[];
}

// Every view of every section. Each section's own screens describe the view; this list fixes slugs and titles,
// so the rail, the palette and the section's explanations name a view the same way.
export const VIEWS: readonly ViewDef[] = [
  { section: 'money', view: 'accountable', title: 'Подотчёт', permissions: ['core.accountable.view'] },
  { section: 'money', view: 'claims', title: 'Очередь приёмки', permissions: ['core.accountable.view'] },
  { section: 'money', view: 'flow', title: 'Расход', permissions: ['core.accountable.view'] },
  { section: 'people', view: 'employees', title: 'Реестр людей', permissions: ['core.employee.view'] },
  { section: 'sites', view: 'objects', title: 'Объекты', permissions: ['core.dictionary.view'] },
  { section: 'sites', view: 'customers', title: 'Заказчики', permissions: ['core.dictionary.view'] },
  { section: 'sites', view: 'posts', title: 'Посты', permissions: ['core.dictionary.view'] },
  { section: 'payroll', view: 'sheets', title: 'Ведомости', permissions: ['core.payroll.view'] },
  { section: 'payroll', view: 'timesheet', title: 'Табель', permissions: ['core.timesheet.view'] },
  { section: 'payroll', view: 'official', title: 'Официально', permissions: ['core.official.view'] },
  { section: 'payroll', view: 'summary', title: 'Сводка', permissions: ['core.dashboard.view'] },
  { section: 'payroll', view: 'debts', title: 'Долги', permissions: ['core.debt.view'] },
  { section: 'cases', view: 'list', title: 'Дела', permissions: ['core.dashboard.view'] },
  { section: 'settings', view: 'general', title: 'Настройки', permissions: ['core.setting.view'] },
  {
    section: 'settings',
    view: 'audit',
    title: 'Журнал действий',
    permissions: ['core.audit.view', 'core.audit.view_own'],
  },
  { section: 'hiring', view: 'candidates', title: 'Кандидаты', permissions: ['hiring.candidate.view'] },
  { section: 'hiring', view: 'funnel', title: 'Воронка', permissions: ['hiring.candidate.view'] },
  { section: 'hiring', view: 'blacklist', title: 'Чёрный список', permissions: ['hiring.blacklist.view'] },
  { section: 'hiring', view: 'drafts', title: 'Предложения', permissions: ['hiring.blacklist.view'] },
  { section: 'hiring', view: 'checks', title: 'Сверки', permissions: ['hiring.blacklist.view'] },
  { section: 'hiring', view: 'accounts', title: 'Площадка', permissions: ['hiring.avito.view'] },
  { section: 'hiring', view: 'dialogs', title: 'Переписка', permissions: ['hiring.assistant.view'] },
  { section: 'hiring', view: 'library', title: 'Ответы помощника', permissions: ['hiring.assistant.view'] },
];

// The people registry also has one view per employment type: "type-" and the type's identifier, or "type-none"
// for people without a type. Types are the administrator's data, so these views are recognised by shape.
const EMPLOYMENT_TYPE_VIEW = /^type-.+$/;

/** The views of a section, in catalogue order (the per-type views of the people registry are not listed). */
export function viewsOf(section: SectionSlug): ViewDef[] {
  return VIEWS.filter((def) => def.section === section);
}

/** A view of a section, or undefined when the section has no such view. */
export function viewDef(section: SectionSlug, view: string): ViewDef | undefined {
  const listed = VIEWS.find((def) => def.section === section && def.view === view);
  if (listed !== undefined) return listed;
  if (section === 'people' && EMPLOYMENT_TYPE_VIEW.test(view)) {
    return { section, view, title: 'Реестр людей', permissions: ['core.employee.view'] };
  }
  return undefined;
}
