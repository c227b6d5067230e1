import { useQuery } from '@tanstack/react-query';
import { useId } from 'react';

import { useSession } from '@/shared/auth/use-session';
import { officialPeriodsQuery } from '@/shared/official/queries';
import { linkedPeriod } from '@/shared/payroll/texts';
import type { PayrollOut } from '@/shared/payroll/types';
import { can } from '@/shared/rbac/permissions';
import type { Period } from '@/shared/time/period';

import { SHEETS_RIGHTS, TOOLBAR } from '../model/texts';

interface LinkedPeriodFieldProps {
  month: Period;
  sheet: Pick<PayrollOut, 'official_period_id' | 'can_edit'> | null;
}

/**
 * "Связанный период": the official period the open sheet is linked to. The period list is asked only with the
 * official right: the contour is not shown to anyone else on any screen, so not even its list may travel.
 */
export function LinkedPeriodField({ month, sheet }: LinkedPeriodFieldProps) {
  const { permissions } = useSession();
  const allowed = can(permissions, SHEETS_RIGHTS.officialView);
  const periods = useQuery({ ...officialPeriodsQuery(), enabled: allowed });
  const items = periods.data?.items;
  const shown = linkedPeriod({
    allowed,
    failed: allowed && items === undefined && periods.isError,
    loading: allowed && items === undefined,
    periods: items,
    month,
    sheet,
  });
  const labelId = useId();
  const noteId = useId();
  return (
    <div className="sheets-linked" role="group" aria-labelledby={labelId}>
      <span className="sheets-linked__label" id={labelId}>
        {TOOLBAR.linkedPeriod}
      </span>
      <span
        className={`sheets-linked__value${shown.linked ? '' : ' sheets-linked__value--muted'}`}
        title={shown.tooltip}
        aria-describedby={noteId}
      >
        {shown.text}
      </span>
      <span className="sheets-linked__note" id={noteId}>
        {shown.tooltip}
      </span>
    </div>
  );
}
