import { CardTab, CardTabsList } from '@/layout/panes/card-tabs';
import { useSession } from '@/shared/auth/use-session';

import { payrollTabs, payrollViewPath, type PayrollView } from '../model/route';

/**
 * The section's tab strip: each tab only with its permission. A tab leads to the bare view: the filters of one
 * view mean something else on another, so none is carried over.
 */
export function PayrollTabs({ current }: { current: string }) {
  const { permissions } = useSession();
  return (
    <CardTabsList label="Представления раздела «Расчёт»">
      {payrollTabs(permissions).map((tab) => (
        <CardTab key={tab.view} to={payrollViewPath(tab.view as PayrollView)} active={tab.view === current}>
          {tab.title}
        </CardTab>
      ))}
    </CardTabsList>
  );
}
