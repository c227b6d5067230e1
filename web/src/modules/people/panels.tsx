// The side panels of the people section, registered with the panel stack when the section's code loads. Their
// forms (creating and editing a person, status, documents, requisites, assignments and tariffs, the staffing
// wizard) come with their own screens; until then each kind has its real header title and address, and says
// that its content is still to come. A kind already registered by whoever loaded first (the staffing wizard
// is shared with the sites section) is left as it is.

import { createElement } from 'react';

import { panelDef, registerPanel } from '@/layout/panels/panel-registry';
import { PanelPlaceholder } from '@/layout/panels/panel-placeholder';

import type { PEOPLE_PANELS } from './model/route';

const TITLES: Readonly<Record<(typeof PEOPLE_PANELS)[keyof typeof PEOPLE_PANELS], string>> = {
  'new-employee': 'Новый сотрудник',
  'emp-edit': 'Правка карточки',
  'emp-status': 'Смена статуса',
  'emp-doc': 'Новый документ',
  'emp-payout': 'Новое заявление о реквизитах',
  'emp-assign': 'Постановка на объект',
  'asgn-transfer': 'Перевод на другой объект',
  'asgn-close': 'Закрытие назначения',
  'asgn-rate': 'Изменение тарифа',
  'site-staff': 'Поставить людей на пост',
};

export function registerPeoplePanels(): void {
  for (const [kind, title] of Object.entries(TITLES)) {
    if (panelDef(kind) !== undefined) continue;
    registerPanel(kind, {
      title: () => title,
      render: () => createElement(PanelPlaceholder, { kind }),
    });
  }
}
