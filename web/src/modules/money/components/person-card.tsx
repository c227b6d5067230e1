import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { usePanels } from '@/layout/panels/use-panels';
import { CardTab, CardTabsList } from '@/layout/panes/card-tabs';
import { DetailPane } from '@/layout/panes/detail-pane';
import { personQuery } from '@/shared/accountable/queries';
import { useSession } from '@/shared/auth/use-session';
import { can } from '@/shared/rbac/permissions';
import { useSearchState } from '@/shared/routing/use-search-state';
import { Button } from '@/shared/ui/button';
import { NoteSlot } from '@/shared/ui/note';
import { ScreenState } from '@/shared/ui/screen-state';
import { Skeleton } from '@/shared/ui/skeleton';

import { CARD_ACTIONS } from '../model/card';
import { CARD_TAB_TITLES, CARD_TABS, cardTab, cardTabAddress } from '../model/route';
import { BalanceHeader } from './balance-header';
import { MoneyList } from './money-list';

import { OverviewTab } from './overview-tab';

export const CARD_ERROR_SUBJECT = 'карточку подотчётного лица';

function CardSkeleton() {
  return (
    <div className="money-card money-card--loading">
      <Skeleton width="40%" height="1.5rem" />
      <Skeleton height="8rem" />
    </div>
  );
}

/**
 * The accountable person's card in the right column: the balance header, the four cash operations, and the
 * tabs of what has passed through the person. An operation the person may not start stays pressable and
 * explains under the balance who does it instead.
 */
export function PersonCard({ personId }: { personId: string }) {
  const { state } = useSearchState();
  const { permissions } = useSession();
  const { openPanel } = usePanels();
  const card = useQuery(personQuery(personId));
  const tab = cardTab(state.tab);
  // Kept with the person it was said about, so moving to another card does not carry it over.
  const [refusal, setRefusal] = useState<{ personId: string; text: string } | null>(null);

  const actions = CARD_ACTIONS.map((action, index) => (
    <Button
      key={action.action}
      variant={index === 0 ? 'primary' : 'secondary'}
      size="small"
      onClick={() => {
        if (can(permissions, action.permission)) {
          setRefusal(null);
          openPanel({ view: action.panel, id: personId });
        } else {
          setRefusal({ personId, text: action.refusal });
        }
      }}
    >
      {action.label}
    </Button>
  ));

  const tabs = (
    <CardTabsList label="Вкладки карточки">
      {CARD_TABS.map((each) => (
        <CardTab key={each} to={cardTabAddress(state, personId, each)} active={each === tab}>
          {CARD_TAB_TITLES[each]}
        </CardTab>
      ))}
    </CardTabsList>
  );

  const title =
    card.data !== undefined ? (
      card.data.employee_name
    ) : card.isError ? undefined : (
      <Skeleton width="12rem" height="1.25rem" />
    );

  return (
    <DetailPane title={title} actions={<>{actions}</>} tabs={tabs}>
      <ScreenState
        data={card.data}
        error={card.error}
        subject={CARD_ERROR_SUBJECT}
        isEmpty={() => false}
        empty={null}
        loading={<CardSkeleton />}
        generatedAt={null}
        onRetry={() => {
          void card.refetch();
        }}
      >
        {(data) => (
          <div className="money-card">
            <BalanceHeader card={data} />
            <NoteSlot tone="warning" text={refusal?.personId === personId ? refusal.text : null} />
            {tab === 'overview' ? (
              <OverviewTab card={data} />
            ) : (
              <MoneyList key={tab} tab={tab} personId={personId} />
            )}
          </div>
        )}
      </ScreenState>
    </DetailPane>
  );
}
