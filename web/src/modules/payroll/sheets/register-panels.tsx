// The pay sheets' side panels. Their screens (generating the month's sheets, adding a person, a tariff row, a
// person's cascade with the payout mark, the review list) come with their own piece of work; until then each
// kind is registered with its title and the stack's placeholder, so the buttons of the view already open the
// right header and address.

import { PanelPlaceholder } from '@/layout/panels/panel-placeholder';
import { panelDef, registerPanel } from '@/layout/panels/panel-registry';

import { PAYROLL_PANELS } from '../model/route';

const TITLES: readonly (readonly [string, string])[] = [
  [PAYROLL_PANELS.sheetGenerate, 'Ведомости на период'],
  [PAYROLL_PANELS.sheetAdd, 'Добавить человека в ведомость'],
  [PAYROLL_PANELS.sheetRow, 'Тарифная строка'],
  [PAYROLL_PANELS.sheetPerson, 'Человек в ведомости'],
  [PAYROLL_PANELS.sheetReview, 'Разбор ведомости'],
];

export function registerSheetPanels(): void {
  for (const [kind, title] of TITLES) {
    // A kind somebody registered with its real screen stays as it is.
    if (panelDef(kind) !== undefined) continue;
    registerPanel(kind, { title: () => title, render: () => <PanelPlaceholder kind={kind} /> });
  }
}
