import { useQuery } from '@tanstack/react-query';
import { EyeOff } from 'lucide-react';
import { useId, useState } from 'react';

import { useSession } from '@/shared/auth/use-session';
import { gridQuery, registryQuery } from '@/shared/payroll/queries';
import { registryRows } from '@/shared/payroll/texts';
import { can } from '@/shared/rbac/permissions';
import { useSearchState } from '@/shared/routing/use-search-state';
import { EmptyState } from '@/shared/ui/empty-state';

import { periodOf } from '../model/route';
import { OpenSheet, shownSheet } from './components/open-sheet';
import { PeriodOverview } from './components/period-overview';
import { RegistryColumn } from './components/registry-column';
import { SheetsToolbar } from './components/sheets-toolbar';
import { isFiltered, openSheetId, registryCollapsed, registrySelection } from './model/route';
import { NO_ACCESS, SHEETS_RIGHTS } from './model/texts';

import './sheets.css';

/**
 * The "Ведомости" view. Without the view right nothing is asked of the server: the person is told who sees the
 * sheets and that the timesheet and sites are separate rights.
 */
export function SheetsView() {
  const { permissions } = useSession();
  if (!can(permissions, SHEETS_RIGHTS.view)) {
    return (
      <EmptyState
        icon={EyeOff}
        title={NO_ACCESS.title}
        description={NO_ACCESS.text}
        action={<p className="sheets-muted">{NO_ACCESS.next}</p>}
      />
    );
  }
  return <SheetsScreen />;
}

function SheetsScreen() {
  const { state: search } = useSearchState();
  // The month the screen opened in stands for "now" while it is open: a screen left over midnight at a month's
  // end must not jump to the next month under the person's hands.
  const [now] = useState(() => new Date());
  const month = periodOf(search, now);
  const selection = registrySelection(search, month);
  const registry = useQuery(registryQuery(selection));
  const sheetId = openSheetId(search);
  const grid = useQuery(gridQuery(sheetId, sheetId !== ''));
  const collapsed = registryCollapsed(search);
  const filtered = isFiltered(search);
  const registryId = useId();

  const rows = registry.data === undefined ? undefined : registryRows(registry.data.items, selection.kind);
  const openGrid = grid.data?.payroll.id === sheetId ? grid.data : undefined;
  const sheet = openGrid === undefined ? null : shownSheet(openGrid);

  // The last slice time stays while the next answer loads, so rows on screen never lose their label.
  const [slice, setSlice] = useState<string | null>(null);
  const answered = registry.data?.generated_at ?? null;
  if (answered !== null && answered !== slice) setSlice(answered);

  // The server's status words once a sheet has been opened; the defaults before.
  const [statusOptions, setStatusOptions] = useState<Readonly<Record<string, string>> | undefined>();
  const served = openGrid?.status_options;
  if (served !== undefined && Object.keys(served).length > 0 && served !== statusOptions) {
    setStatusOptions(served);
  }

  // With a filter in force an empty list is the filter's: the month may well have sheets, and the generation
  // button stays in the toolbar. Without one, an empty month carries it in the overview's empty state instead.
  const offersGeneration = rows !== undefined && (rows.length > 0 || filtered);

  return (
    <div className="payroll-view sheets-view">
      <SheetsToolbar
        month={month}
        collapsed={collapsed}
        sheet={sheet}
        offersGeneration={offersGeneration}
        registryId={registryId}
      />
      <div className="sheets-view__body">
        {!collapsed && (
          <RegistryColumn
            id={registryId}
            registry={registry}
            rows={rows}
            sliceAt={slice}
            openId={sheetId}
            statusOptions={statusOptions}
          />
        )}
        <div className="sheets-view__main">
          {sheetId !== '' ? (
            <OpenSheet sheetId={sheetId} grid={grid} />
          ) : (
            <PeriodOverview month={month} registry={registry} rows={rows} filtered={filtered} />
          )}
        </div>
      </div>
    </div>
  );
}
