import { usePanels } from '@/layout/panels/use-panels';
import { useSession } from '@/shared/auth/use-session';
import { can } from '@/shared/rbac/permissions';
import { formatPeriodKey, type Period } from '@/shared/time/period';
import { Button } from '@/shared/ui/button';

import { PAYROLL_PANELS } from '../../model/route';
import { GENERATE, SHEETS_RIGHTS } from '../model/texts';

/**
 * Opens the generation panel for the month (the month key is the panel's identifier). Never disabled: without
 * the right it asks who creates the sheets, and the panel tells.
 */
export function GenerateButton({ month, primary = false }: { month: Period; primary?: boolean }) {
  const { permissions } = useSession();
  const { openPanel } = usePanels();
  return (
    <Button
      compact={!primary}
      variant={primary ? 'primary' : 'secondary'}
      onClick={() => {
        openPanel({ view: PAYROLL_PANELS.sheetGenerate, id: formatPeriodKey(month) });
      }}
    >
      {can(permissions, SHEETS_RIGHTS.edit) ? GENERATE.create : GENERATE.who}
    </Button>
  );
}
