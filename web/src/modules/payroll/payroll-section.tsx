import type { SectionScreenProps } from '@/app/section-screens';
import { SectionPlaceholder } from '@/app/section-placeholder';
import { DetailPane, SectionScreen } from '@/layout/panes/detail-pane';
import { useSession } from '@/shared/auth/use-session';
import { canOpenView } from '@/shared/rbac/permissions';
import { viewDef } from '@/shared/rbac/sections';

import { PayrollTabs } from './components/payroll-tabs';
import './components/payroll.css';
import { PAYROLL_SECTION } from './model/route';
import { OfficialView } from './official/official-view';
import { registerOfficialPanels } from './official/register-panels';
import { registerSheetPanels } from './sheets/register-panels';
import { SheetsView } from './sheets/sheets-view';
import { TimesheetView } from './timesheet/timesheet-view';

registerOfficialPanels();
registerSheetPanels();

/**
 * The section "Расчёт" at "/payroll/{view}": the tab strip over the view. The pay sheets, the timesheet and the
 * official contour take the whole width of the section (a registry beside a sheet, 31 day columns, or thirteen
 * and more money columns, need more than a detail column could give); the other views keep their placeholder
 * until their screens are built, and an unknown or closed view is explained by it too.
 */
export function PayrollSection({ section, view, rowId }: SectionScreenProps) {
  const { permissions } = useSession();
  const def = viewDef(PAYROLL_SECTION, view);
  const open = def !== undefined && canOpenView(def, permissions);
  const timesheet = view === 'timesheet' && open;
  // The official view explains its own refusal: a person without the right is told who sees the contour, and
  // not one request about it is sent.
  const official = view === 'official' && def !== undefined;
  // So do the pay sheets: without their right only the refusal is shown and nothing is asked.
  const sheets = view === 'sheets' && def !== undefined;
  return (
    <SectionScreen>
      <DetailPane tabs={<PayrollTabs current={view} />}>
        {sheets ? (
          <>
            <h1 className="visually-hidden">Ведомости</h1>
            <SheetsView />
          </>
        ) : timesheet ? (
          <>
            <h1 className="visually-hidden">Табель</h1>
            <TimesheetView />
          </>
        ) : official ? (
          <>
            <h1 className="visually-hidden">Официально</h1>
            <OfficialView />
          </>
        ) : (
          <SectionPlaceholder section={section} view={view} rowId={rowId} />
        )}
      </DetailPane>
    </SectionScreen>
  );
}
