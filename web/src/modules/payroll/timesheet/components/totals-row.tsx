import { Metric, MetricRow } from '@/shared/ui/metric';

import { totalsFigures, totalsReason } from '../model/rules';
import type { TotalsOut } from '../types';

/** Four equal figures and one common reason line under them, never one under each figure. */
export function TotalsRow({ totals }: { totals: TotalsOut }) {
  const reason = totalsReason(totals);
  return (
    <section className="timesheet-totals" aria-label="Итоги табеля">
      <MetricRow columns={4}>
        {totalsFigures(totals).map((figure) => (
          // The four figures stay one size; only the colour of a shortfall's number and word says it is one.
          <div
            key={figure.label}
            className={figure.tone === 'error' ? 'timesheet-totals__figure--alarm' : undefined}
          >
            <Metric
              label={figure.label}
              value={figure.value}
              {...(figure.word === null ? {} : { note: figure.word })}
            />
          </div>
        ))}
      </MetricRow>
      {reason !== null && <p className="timesheet-totals__reason">{reason}</p>}
    </section>
  );
}
