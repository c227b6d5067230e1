import type { UseQueryResult } from '@tanstack/react-query';
import { FileSpreadsheet } from 'lucide-react';
import { useId } from 'react';

import type { ListResponse } from '@/shared/api/wire';
import {
  BY_STATUS_TITLE,
  EMPTY_OVERVIEW_TEXT,
  emptyOverviewTitle,
  OVERVIEW_SUMS_TITLE,
  overviewFigures,
  overviewHeading,
  overviewPeopleLine,
  overviewSums,
  statusCounts,
  uncalculatedStrip,
} from '@/shared/payroll/texts';
import type { PayrollOut } from '@/shared/payroll/types';
import type { Period } from '@/shared/time/period';
import { EmptyState } from '@/shared/ui/empty-state';
import { ErrorState } from '@/shared/ui/error-state';
import { Metric, MetricRow } from '@/shared/ui/metric';
import { Note } from '@/shared/ui/note';
import { GridSkeleton } from '@/shared/ui/skeleton';

import { REGISTRY } from '../model/texts';
import { GenerateButton } from './generate-button';

interface PeriodOverviewProps {
  month: Period;
  registry: UseQueryResult<ListResponse<PayrollOut>>;
  rows: readonly PayrollOut[] | undefined;
  /** A registry filter is in force: an empty list is then the filter's, not the month's. */
  filtered: boolean;
}

/** With no sheet open: the month over the listed sheets, as display sums of the server's figures. */
export function PeriodOverview({ month, registry, rows, filtered }: PeriodOverviewProps) {
  if (rows === undefined) {
    return registry.isError ? (
      <ErrorState
        subject={REGISTRY.errorSubject}
        error={registry.error}
        onRetry={() => {
          void registry.refetch();
        }}
      />
    ) : (
      <GridSkeleton band rows={8} />
    );
  }
  if (rows.length === 0 && !filtered) {
    return (
      <EmptyState
        icon={FileSpreadsheet}
        title={emptyOverviewTitle(month)}
        description={EMPTY_OVERVIEW_TEXT}
        action={<GenerateButton month={month} primary />}
      />
    );
  }
  return <OverviewFigures month={month} rows={rows} />;
}

function OverviewFigures({ month, rows }: { month: Period; rows: readonly PayrollOut[] }) {
  const sums = overviewSums(rows);
  const strip = uncalculatedStrip(sums);
  const counts = statusCounts(rows);
  const sumsId = useId();
  const statesId = useId();
  return (
    <div className="sheets-overview">
      <h2 className="sheets-overview__heading">{overviewHeading(month, rows.length)}</h2>
      <p className="sheets-overview__line">{overviewPeopleLine(sums.people)}</p>
      <section className="sheets-overview__block" aria-labelledby={sumsId}>
        <h3 className="sheets-overview__title" id={sumsId}>
          {OVERVIEW_SUMS_TITLE}
        </h3>
        <MetricRow columns={3}>
          {overviewFigures(sums).map((figure) => (
            <Metric
              key={figure.label}
              label={figure.label}
              value={figure.value}
              tone={figure.muted ? 'приглушённый' : figure.large ? 'главный' : 'обычный'}
              {...(figure.note === null ? {} : { note: figure.note })}
            />
          ))}
        </MetricRow>
      </section>
      {strip !== null && <Note tone="info">{strip}</Note>}
      {counts !== null && (
        <section className="sheets-overview__block" aria-labelledby={statesId}>
          <h3 className="sheets-overview__title" id={statesId}>
            {BY_STATUS_TITLE}
          </h3>
          <dl className="sheets-overview__states">
            {counts.map((entry) => (
              <div key={entry.status} className="sheets-overview__state">
                <dt>{entry.word}</dt>
                <dd>{entry.count}</dd>
              </div>
            ))}
          </dl>
        </section>
      )}
    </div>
  );
}
