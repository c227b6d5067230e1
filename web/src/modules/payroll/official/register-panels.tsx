// The official contour's side panels. Their screens (a row with its tranches, writ orders, a person's history,
// loading amounts, the review list) come with their own issue; until then each kind is registered with its
// real title and the stack's placeholder, so the buttons of the view already open the right header and address.

import { PanelPlaceholder } from '@/layout/panels/panel-placeholder';
import { panelDef, registerPanel } from '@/layout/panels/panel-registry';

import { PAYROLL_PANELS } from '../model/route';

const TITLES: readonly (readonly [string, string])[] = [
  [PAYROLL_PANELS.officialRow, 'Строка периода'],
  [PAYROLL_PANELS.officialWrits, 'Исполнительные документы'],
  [PAYROLL_PANELS.officialEmployee, 'Человек в официальном контуре'],
  [PAYROLL_PANELS.officialImport, 'Загрузка сумм'],
  [PAYROLL_PANELS.officialReview, 'Разбор замечаний'],
];

export function registerOfficialPanels(): void {
  for (const [kind, title] of TITLES) {
    // A kind somebody registered with its real screen stays as it is.
    if (panelDef(kind) !== undefined) continue;
    registerPanel(kind, { title: () => title, render: () => <PanelPlaceholder kind={kind} /> });
  }
}
