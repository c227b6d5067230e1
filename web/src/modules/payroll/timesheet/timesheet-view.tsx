import { useQuery } from '@tanstack/react-query';
import { Building2 } from 'lucide-react';
import { useState } from 'react';

import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { useSearchState } from '@/shared/routing/use-search-state';
import { EmptyState } from '@/shared/ui/empty-state';
import { ErrorState } from '@/shared/ui/error-state';
import { PeriodStepper } from '@/shared/ui/period-stepper';
import { GridSkeleton } from '@/shared/ui/skeleton';
import { formatPeriodTitle, shiftPeriod } from '@/shared/time/period';

import { periodOf, shownSite, siteSearchText, withPeriod, withSite } from '../model/route';
import { TimesheetSheet } from './components/timesheet-sheet';
import { timesheetGridQuery, timesheetPeriodsQuery } from './queries';

import './timesheet.css';

/**
 * The "Табель" view: the site and the month from the address, then the chosen site's timesheet. Without a site
 * the grid is never asked for, so the list's failure, its loading and its emptiness are told apart here, before
 * any loading frame of the grid (which would otherwise "load" for ever).
 */
export function TimesheetView() {
  const { state: search, update } = useSearchState();
  // The month the screen opened in stands for "now" while it is open: a screen left over midnight at a month's
  // end must not jump to the next month under the person's hands.
  const [now] = useState(() => new Date());
  const period = periodOf(search, now);
  const periods = useQuery(timesheetPeriodsQuery(period.year, period.month, siteSearchText(search)));
  const siteId = shownSite(search, periods.data?.items);

  const options = (periods.data?.items ?? []).map((item) => ({ value: item.site_id, label: item.site_name }));

  return (
    <div className="payroll-view">
      <div className="payroll-toolbar">
        <div className="timesheet__site">
          <SelectField
            id="timesheet-site"
            label="Объект"
            value={siteId ?? NO_VALUE}
            onChange={(value) => {
              if (value !== NO_VALUE) update((current) => withSite(current, value));
            }}
            options={options}
            placeholder="выберите объект"
            pending={periods.data === undefined && periods.isPending}
            failed={periods.data === undefined && periods.isError}
            failedError={periods.error}
            emptyNote="Объектов, доступных вам, нет. Их назначает администратор."
          />
        </div>
        <PeriodStepper
          caption="Месяц табеля"
          title={formatPeriodTitle(period)}
          onPrevious={() => {
            update((current) => withPeriod(current, shiftPeriod(period, -1)));
          }}
          onNext={() => {
            update((current) => withPeriod(current, shiftPeriod(period, 1)));
          }}
        />
      </div>
      {siteId !== null ? (
        <SiteTimesheet siteId={siteId} year={period.year} month={period.month} />
      ) : periods.isError ? (
        <ErrorState
          subject="список объектов табеля"
          error={periods.error}
          onRetry={() => {
            void periods.refetch();
          }}
        />
      ) : periods.isPending ? (
        <GridSkeleton band />
      ) : (
        <EmptyState
          icon={Building2}
          title="Объектов, доступных вам, нет"
          description="Табель ведётся по объекту, а вам сейчас не назначен ни один. Объекты назначает администратор — попросите добавить вас, и табель появится здесь."
        />
      )}
    </div>
  );
}

function SiteTimesheet({ siteId, year, month }: { siteId: string; year: number; month: number }) {
  const grid = useQuery(timesheetGridQuery({ siteId, year, month }));
  if (grid.data === undefined) {
    return grid.isError ? (
      <ErrorState
        subject="табель объекта"
        error={grid.error}
        onRetry={() => {
          void grid.refetch();
        }}
      />
    ) : (
      <GridSkeleton band rows={12} />
    );
  }
  return <TimesheetSheet grid={grid.data} />;
}
