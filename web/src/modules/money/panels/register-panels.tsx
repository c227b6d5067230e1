// The money section's side panels, registered with the panel stack when the section's code loads. The claim
// panels and the person settings belong to screens still to come; until then their kinds are registered with
// their real titles and the stack's own placeholder, so a link to them already opens the right header.

import { PanelPlaceholder } from '@/layout/panels/panel-placeholder';
import { registerPanel } from '@/layout/panels/panel-registry';

import { MONEY_PANELS } from '../model/route';
import { IssuePanel } from './issue-panel';
import { ReturnPanel } from './return-panel';
import { TransferPanel } from './transfer-panel';

export function registerMoneyPanels(): void {
  registerPanel(MONEY_PANELS.issue, {
    title: () => 'Оформить выдачу',
    render: ({ id, onClose }) => <IssuePanel personId={id} onClose={onClose} />,
  });
  registerPanel(MONEY_PANELS.return, {
    title: () => 'Оформить возврат',
    render: ({ id, onClose }) => <ReturnPanel personId={id} onClose={onClose} />,
  });
  registerPanel(MONEY_PANELS.transfer, {
    title: () => 'Передать остаток',
    render: ({ id, onClose }) => <TransferPanel personId={id} onClose={onClose} />,
  });
  const later: [string, string][] = [
    [MONEY_PANELS.newClaim, 'Отчитаться по чеку'],
    [MONEY_PANELS.claim, 'Заявка подотчёта'],
    [MONEY_PANELS.personSettings, 'Настройки подотчёта'],
  ];
  for (const [kind, title] of later) {
    registerPanel(kind, { title: () => title, render: () => <PanelPlaceholder kind={kind} /> });
  }
}
