import { usePanels } from '@/layout/panels/use-panels';
import type { PersonCardOut } from '@/shared/accountable/types';
import { formatKopecks } from '@/shared/money/format';
import { exportReconciliation } from '@/shared/reports/api';
import { ExportButton } from '@/shared/reports/export-button';
import { Button } from '@/shared/ui/button';
import { Metric, MetricRow } from '@/shared/ui/metric';

import { reportAgeText, stateMetric, thresholdMetric } from '../model/card';
import { MONEY_PANELS } from '../model/route';

/** What has passed through the person, and how the system treats him. */
export function OverviewTab({ card }: { card: PersonCardOut }) {
  const { openPanel } = usePanels();
  const threshold = thresholdMetric(card.soft_limit);
  const state = stateMetric(card.is_active);
  return (
    <div className="money-blocks">
      <section className="card-block card-block--roomy" aria-labelledby="money-block-through">
        <div className="money-block__title-line">
          <h3 id="money-block-through" className="card-block__title">
            Что прошло через человека
          </h3>
          <ExportButton
            что="акт сверки"
            fetchFile={() => exportReconciliation({ accountable_person_id: card.id })}
          />
        </div>
        <MetricRow columns={3}>
          <Metric label="Оборот выдач" value={formatKopecks(card.balance.issued)} note="за всё время" />
          <Metric label="Подтверждено чеками" value={formatKopecks(card.balance.confirmed)} />
          <Metric label="Списано" value={formatKopecks(card.balance.written_off)} />
        </MetricRow>
      </section>
      <section className="card-block card-block--roomy" aria-labelledby="money-block-rules">
        <div className="money-block__title-line">
          <h3 id="money-block-rules" className="card-block__title">
            Как система его ведёт
          </h3>
          <Button
            size="small"
            onClick={() => {
              openPanel({ view: MONEY_PANELS.personSettings, id: card.id });
            }}
          >
            Настроить
          </Button>
        </div>
        <MetricRow columns={3}>
          <Metric label="Порог подсветки" value={threshold.value} note={threshold.note} />
          <Metric label="Давность отчёта" value={reportAgeText(card.oldest_unreported_days)} />
          <Metric label="Состояние" value={state.value} tone={state.muted ? 'приглушённый' : 'обычный'} />
        </MetricRow>
      </section>
    </div>
  );
}
