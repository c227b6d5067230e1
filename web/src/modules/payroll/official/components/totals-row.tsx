import { totalsFigures } from '@/shared/official/texts';
import type { OfficialTotalsOut } from '@/shared/official/types';
import { Metric, MetricRow } from '@/shared/ui/metric';

/** Five equal figures for the whole period, whatever the filter; unsettled and overpaid stand apart. */
export function TotalsRow({ totals }: { totals: OfficialTotalsOut }) {
  return (
    <section className="official-totals" aria-label="Итоги периода">
      <MetricRow columns={5}>
        {totalsFigures(totals).map((figure) => (
          <Metric
            key={figure.label}
            label={figure.label}
            value={figure.value}
            note={figure.note}
            tone={figure.tone}
          />
        ))}
      </MetricRow>
    </section>
  );
}
