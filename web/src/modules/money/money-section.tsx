import { CircleQuestionMark, Construction } from 'lucide-react';
import { Link } from 'react-router';

import type { SectionScreenProps } from '@/app/section-screens';
import { DetailPane, SectionScreen } from '@/layout/panes/detail-pane';
import { ListPane } from '@/layout/panes/list-pane';
import { EmptyState } from '@/shared/ui/empty-state';

import { DeskList } from './components/desk-list';
import { PeriodSummary } from './components/period-summary';
import { PersonCard } from './components/person-card';
import { ViewSwitch } from './components/view-switch';
import { deskPath, isMoneyView, MONEY_VIEW_TITLES, type MoneyView } from './model/route';
import { registerMoneyPanels } from './panels/register-panels';

import './money.css';

// The panel stack finds the section's panels by kind as soon as the section's code is loaded, also when the
// address already names a panel on the first visit.
registerMoneyPanels();

function UnknownMoneyView({ slug }: { slug: string }) {
  return (
    <div className="money-unknown">
      <EmptyState
        icon={CircleQuestionMark}
        title={`Представления «${slug}» в разделе «Деньги» нет`}
        description="В разделе пульт подотчёта и очередь приёмки заявок. Похоже, ссылка устарела или в ней опечатка."
        action={
          <Link className="money-link" to={deskPath()}>
            К пульту подотчёта
          </Link>
        }
      />
    </div>
  );
}

/** A view whose screens come with a later piece of work: the section's tabs stay, with a plain note. */
function ViewToCome({ view }: { view: MoneyView }) {
  return (
    <EmptyState
      icon={Construction}
      title={MONEY_VIEW_TITLES[view]}
      description="Экран этого представления ещё готовится."
    />
  );
}

/**
 * The section "Деньги": the accountable desk with the period summary or a person's card beside it, the claims
 * queue and the cash flow. The address holds the view, the selected person, the card's tab, the filters and the
 * panel stack.
 */
export function MoneySection({ view, rowId }: SectionScreenProps) {
  if (!isMoneyView(view)) return <UnknownMoneyView slug={view} />;
  return (
    <>
      {/* The page's own heading names the view; the panes carry their own headings under it. */}
      <h1 className="visually-hidden">{MONEY_VIEW_TITLES[view]}</h1>
      <MoneyViewScreen view={view} rowId={rowId} />
    </>
  );
}

function MoneyViewScreen({ view, rowId }: { view: MoneyView; rowId: string | undefined }) {
  switch (view) {
    case 'accountable':
      return (
        <SectionScreen list={<DeskList rowId={rowId} />}>
          {rowId === undefined ? <PeriodSummary /> : <PersonCard key={rowId} personId={rowId} />}
        </SectionScreen>
      );
    case 'claims':
      return (
        <SectionScreen
          list={
            <ListPane caption={MONEY_VIEW_TITLES.claims} viewSwitcher={<ViewSwitch current="claims" />}>
              <ViewToCome view="claims" />
            </ListPane>
          }
        >
          <PeriodSummary />
        </SectionScreen>
      );
    case 'flow':
      // The cash flow uses the whole width: no right column.
      return (
        <SectionScreen>
          <DetailPane title={MONEY_VIEW_TITLES.flow}>
            <div className="money-flow">
              <ViewSwitch current="flow" />
              <ViewToCome view="flow" />
            </div>
          </DetailPane>
        </SectionScreen>
      );
  }
}
