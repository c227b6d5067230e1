// Kinds that belong to the frame rather than to a section: they open from anywhere.

import { createElement } from 'react';

import { panelDef, registerPanel } from './panel-registry';
import { PanelPlaceholder } from './panel-placeholder';

// The notification feed opens from the bell in the rail with the identifier "all". Its feed replaces this
// registration when the notifications code registers the same kind; until then the panel has its real title,
// address and closing rules, and says that its content is still to come. Whichever module loads first, the
// feed's own registration is never overwritten by this one.
if (panelDef('notifications') === undefined) {
  registerPanel('notifications', {
    title: () => 'Уведомления',
    render: () => createElement(PanelPlaceholder, { kind: 'notifications' }),
  });
}
