import { PanelLeftClose, PanelLeftOpen } from 'lucide-react';

import { useSearchState } from '@/shared/routing/use-search-state';
import { collapsedTitle } from '@/shared/payroll/texts';
import type { PayrollOut } from '@/shared/payroll/types';
import { formatPeriodTitle, shiftPeriod, type Period } from '@/shared/time/period';
import { Button } from '@/shared/ui/button';
import { PeriodStepper } from '@/shared/ui/period-stepper';

import { withRegistryCollapsed, withSheetsMonth } from '../model/route';
import { TOOLBAR } from '../model/texts';
import { GenerateButton } from './generate-button';
import { LinkedPeriodField } from './linked-period-field';

interface SheetsToolbarProps {
  month: Period;
  collapsed: boolean;
  /** The open sheet once its answer is here; null otherwise. */
  sheet: PayrollOut | null;
  /** The month has at least one sheet: the generation button stands here, not in the overview. */
  offersGeneration: boolean;
  registryId: string;
}

export function SheetsToolbar({ month, collapsed, sheet, offersGeneration, registryId }: SheetsToolbarProps) {
  const { update } = useSearchState();
  const Icon = collapsed ? PanelLeftOpen : PanelLeftClose;
  return (
    <div className="payroll-toolbar sheets-toolbar">
      <Button
        compact
        title={collapsed ? TOOLBAR.expandHint : TOOLBAR.collapseHint}
        aria-expanded={!collapsed}
        aria-controls={collapsed ? undefined : registryId}
        onClick={() => {
          update((current) => withRegistryCollapsed(current, !collapsed));
        }}
      >
        <Icon aria-hidden="true" />
        {collapsed ? TOOLBAR.expand : TOOLBAR.collapse}
      </Button>
      <PeriodStepper
        caption={TOOLBAR.month}
        title={formatPeriodTitle(month)}
        onPrevious={() => {
          update((current) => withSheetsMonth(current, shiftPeriod(month, -1)));
        }}
        onNext={() => {
          update((current) => withSheetsMonth(current, shiftPeriod(month, 1)));
        }}
      />
      <LinkedPeriodField month={month} sheet={sheet} />
      <div className="sheets-toolbar__end">
        {collapsed && sheet !== null && <p className="sheets-toolbar__title">{collapsedTitle(sheet)}</p>}
        {offersGeneration && <GenerateButton month={month} />}
      </div>
    </div>
  );
}
