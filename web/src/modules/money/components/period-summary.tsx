import { useQuery } from '@tanstack/react-query';

import { DetailPane } from '@/layout/panes/detail-pane';
import { dashboardQuery } from '@/shared/accountable/queries';
import type { DashboardOut } from '@/shared/accountable/types';
import { useSearchState } from '@/shared/routing/use-search-state';
import { KpiTile } from '@/shared/ui/metric';
import { FreshnessLabel, ScreenState } from '@/shared/ui/screen-state';
import { Skeleton } from '@/shared/ui/skeleton';

import { dashboardQueryFromSearch } from '../model/route';
import {
  kpiBody,
  MISSING_BLOCK_TITLE,
  missingLines,
  SUMMARY_ERROR_SUBJECT,
  SUMMARY_HEADING,
  summaryPeriodLine,
  summaryTiles,
} from '../model/summary';

function SummaryBody({ dashboard }: { dashboard: DashboardOut }) {
  const missing = missingLines(dashboard);
  return (
    <>
      <p className="money-summary__period">{summaryPeriodLine(dashboard)}</p>
      <div className="money-summary__tiles">
        {summaryTiles(dashboard).map((tile) => (
          <KpiTile
            key={tile.key}
            title={tile.title}
            body={kpiBody(tile.kpi)}
            footnote={tile.footnote}
            to={tile.link}
          />
        ))}
      </div>
      {missing.length > 0 && (
        <section className="money-summary__missing" aria-labelledby="money-summary-missing">
          <h3 id="money-summary-missing" className="money-summary__missing-title">
            {MISSING_BLOCK_TITLE}
          </h3>
          <ul className="money-summary__missing-lines">
            {missing.map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

/** The right column of the desk without a selected person: the period summary for the chosen legal entity. */
export function PeriodSummary() {
  const { state } = useSearchState();
  const dashboard = useQuery(dashboardQuery(dashboardQueryFromSearch(state)));
  return (
    <DetailPane>
      <section className="money-summary" aria-labelledby="money-summary-heading">
        <div className="money-summary__head">
          <h2 id="money-summary-heading" className="detail-heading">
            {SUMMARY_HEADING}
          </h2>
          {dashboard.data !== undefined && <FreshnessLabel generatedAt={dashboard.data.generated_at} />}
        </div>
        <ScreenState
          data={dashboard.data}
          error={dashboard.error}
          subject={SUMMARY_ERROR_SUBJECT}
          isEmpty={() => false}
          empty={null}
          generatedAt={null}
          loading={
            <div className="money-summary__tiles">
              {[0, 1, 2, 3].map((index) => (
                <Skeleton key={index} height="6rem" />
              ))}
            </div>
          }
          onRetry={() => {
            void dashboard.refetch();
          }}
        >
          {(data) => <SummaryBody dashboard={data} />}
        </ScreenState>
      </section>
    </DetailPane>
  );
}
