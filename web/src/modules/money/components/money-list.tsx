import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { ListSkeleton } from '@/layout/panes/list-skeleton';
import {
  reverseClaimCommand,
  reverseIssueCommand,
  reverseReturnCommand,
} from '@/shared/accountable/commands';
import { claimsQuery, issuesQuery, returnsQuery, transfersQuery } from '@/shared/accountable/queries';
import type { ListResponse } from '@/shared/api/wire';
import { useSession } from '@/shared/auth/use-session';
import { formatKopecks } from '@/shared/money/format';
import { EmptyState } from '@/shared/ui/empty-state';
import { ScreenState } from '@/shared/ui/screen-state';

import {
  canReverse,
  isStruck,
  listHeading,
  MONEY_TABS,
  recordDescription,
  reversedSwitchLabel,
  showsEmptyState,
  type MoneyRecord,
  type MoneyTab,
} from '../model/card';
import { ReversalDialog, type ReversalTarget } from './reversal-dialog';

interface Loaded {
  data: ListResponse<MoneyRecord> | undefined;
  error: unknown;
  refetch: () => unknown;
}

function asRecords<T>(
  data: ListResponse<T> | undefined,
  wrap: (record: T) => MoneyRecord,
): ListResponse<MoneyRecord> | undefined {
  return data === undefined ? undefined : { ...data, items: data.items.map(wrap) };
}

interface MoneyRowsProps {
  tab: MoneyTab;
  loaded: Loaded;
  /** The reversed-entries switch of the tabs that have one; null for the others. */
  reversed: { on: boolean; toggle: () => void } | null;
  onReverse: (target: ReversalTarget) => void;
}

/**
 * One money list of the card: a heading with the count (and the switch, where the tab has one), then the records
 * in the server's order. A cancelled record stays, struck through, so the history reads whole.
 */
function MoneyRows({ tab, loaded, reversed, onReverse }: MoneyRowsProps) {
  const { permissions } = useSession();
  const texts = MONEY_TABS[tab];
  const switchOn = reversed?.on ?? false;
  return (
    <ScreenState
      data={loaded.data}
      error={loaded.error}
      subject={texts.errorSubject}
      isEmpty={(data) => showsEmptyState(tab, data.items.length, switchOn)}
      loading={<ListSkeleton rows={4} />}
      generatedAt={null}
      onRetry={() => {
        void loaded.refetch();
      }}
      empty={
        <EmptyState illustration={texts.picture} title={texts.emptyTitle} description={texts.emptyText} />
      }
    >
      {(data) => (
        <section className="money-list" aria-label={texts.errorSubject}>
          <div className="money-list__heading">
            <span className="money-list__count">{listHeading(tab, data.total)}</span>
            {reversed !== null && (
              <button
                type="button"
                className="money-list__switch"
                aria-pressed={reversed.on}
                onClick={reversed.toggle}
              >
                {reversedSwitchLabel(reversed.on)}
              </button>
            )}
          </div>
          <ul className="money-list__rows">
            {data.items.map((item) => {
              const struck = isStruck(item);
              return (
                <li key={item.record.id} className={`money-row${struck ? ' money-row--struck' : ''}`}>
                  {struck && <span className="visually-hidden">Отменённая запись: </span>}
                  <span className="money-row__description">{recordDescription(item)}</span>
                  <span className="money-row__amount">{formatKopecks(item.record.amount)}</span>
                  {canReverse(item, permissions) && (
                    <button
                      type="button"
                      className="money-row__reverse"
                      onClick={() => {
                        onReverse({ id: item.record.id, amount: item.record.amount });
                      }}
                    >
                      Отменить
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        </section>
      )}
    </ScreenState>
  );
}

function useReversedSwitch() {
  // Screen memory, off whenever the tab opens: the reversed entries are looked at on purpose, not by default.
  const [on, setOn] = useState(false);
  return {
    on,
    toggle: () => {
      setOn((value) => !value);
    },
  };
}

function IssuesList({ personId }: { personId: string }) {
  const reversed = useReversedSwitch();
  const [target, setTarget] = useState<ReversalTarget | null>(null);
  const query = useQuery(issuesQuery({ person_id: personId, with_reversed: reversed.on }));
  return (
    <>
      <MoneyRows
        tab="issues"
        loaded={{
          data: asRecords(query.data, (record) => ({ kind: 'issue', record })),
          error: query.error,
          refetch: query.refetch,
        }}
        reversed={reversed}
        onReverse={setTarget}
      />
      <ReversalDialog
        kind="issue"
        command={reverseIssueCommand}
        target={target}
        onClose={() => {
          setTarget(null);
        }}
      />
    </>
  );
}

function ClaimsList({ personId }: { personId: string }) {
  const reversed = useReversedSwitch();
  const [target, setTarget] = useState<ReversalTarget | null>(null);
  const query = useQuery(claimsQuery({ person_id: personId, with_reversed: reversed.on }));
  return (
    <>
      <MoneyRows
        tab="claims"
        loaded={{
          data: asRecords(query.data, (record) => ({ kind: 'claim', record })),
          error: query.error,
          refetch: query.refetch,
        }}
        reversed={reversed}
        onReverse={setTarget}
      />
      <ReversalDialog
        kind="claim"
        command={reverseClaimCommand}
        target={target}
        onClose={() => {
          setTarget(null);
        }}
      />
    </>
  );
}

function TransfersList({ personId }: { personId: string }) {
  const query = useQuery(transfersQuery({ person_id: personId }));
  return (
    <MoneyRows
      tab="transfers"
      loaded={{
        data: asRecords(query.data, (record) => ({ kind: 'transfer', record })),
        error: query.error,
        refetch: query.refetch,
      }}
      reversed={null}
      onReverse={() => undefined}
    />
  );
}

function ReturnsList({ personId }: { personId: string }) {
  const [target, setTarget] = useState<ReversalTarget | null>(null);
  // Returns are few and always shown with their reversals: there is no switch on this tab.
  const query = useQuery(returnsQuery({ person_id: personId, with_reversed: true }));
  return (
    <>
      <MoneyRows
        tab="returns"
        loaded={{
          data: asRecords(query.data, (record) => ({ kind: 'return', record })),
          error: query.error,
          refetch: query.refetch,
        }}
        reversed={null}
        onReverse={setTarget}
      />
      <ReversalDialog
        kind="return"
        command={reverseReturnCommand}
        target={target}
        onClose={() => {
          setTarget(null);
        }}
      />
    </>
  );
}

/** The list of one money tab of the card. */
export function MoneyList({ tab, personId }: { tab: MoneyTab; personId: string }) {
  switch (tab) {
    case 'issues':
      return <IssuesList personId={personId} />;
    case 'claims':
      return <ClaimsList personId={personId} />;
    case 'transfers':
      return <TransfersList personId={personId} />;
    case 'returns':
      return <ReturnsList personId={personId} />;
  }
}
