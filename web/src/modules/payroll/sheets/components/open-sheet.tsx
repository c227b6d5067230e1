import type { UseQueryResult } from '@tanstack/react-query';

import { sheetTitle } from '@/shared/payroll/texts';
import type { PayrollGridOut, PayrollOut } from '@/shared/payroll/types';
import { ErrorState } from '@/shared/ui/error-state';
import { Note } from '@/shared/ui/note';
import { GridSkeleton } from '@/shared/ui/skeleton';

import { ApproveBar } from './approve-bar';

/**
 * The sheet as the bar and the header read it: its totals are the grid's, the figures on screen, so the
 * approval names exactly the total the person sees.
 */
export function shownSheet(grid: PayrollGridOut): PayrollOut {
  return { ...grid.payroll, totals: grid.totals };
}

/**
 * The open sheet: its header and the life-cycle bar above where its grid stands. Another sheet's answer kept
 * while this one loads is never shown under this sheet's address: the bar would act on the other's figures.
 */
export function OpenSheet({ sheetId, grid }: { sheetId: string; grid: UseQueryResult<PayrollGridOut> }) {
  const data = grid.data?.payroll.id === sheetId ? grid.data : undefined;
  if (data === undefined) {
    return grid.isError ? (
      <ErrorState
        subject="ведомость"
        error={grid.error}
        onRetry={() => {
          void grid.refetch();
        }}
      />
    ) : (
      <div role="status" aria-busy="true">
        <span className="visually-hidden">Загружаем ведомость…</span>
        <GridSkeleton band rows={12} />
      </div>
    );
  }
  const sheet = shownSheet(data);
  return (
    <div className="sheets-open">
      <header className="sheets-open__header">
        <h2 className="sheets-open__title">{sheetTitle(sheet)}</h2>
        <p className="sheets-open__subtitle">
          {sheet.legal_entity_name} · {sheet.period_title}
          {sheet.template_title !== null && sheet.template_title !== '' ? ` · ${sheet.template_title}` : ''}
        </p>
      </header>
      <ApproveBar key={sheet.id} sheet={sheet} />
      {!sheet.can_edit && sheet.blocked_reason !== undefined && sheet.blocked_reason !== null && (
        <Note tone="info">{sheet.blocked_reason}</Note>
      )}
    </div>
  );
}
