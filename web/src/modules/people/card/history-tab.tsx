import { useQuery } from '@tanstack/react-query';
import { History } from 'lucide-react';

import { statusTitle } from '@/shared/people/dictionaries';
import { statusHistoryQuery } from '@/shared/people/queries';
import { countLabel } from '@/shared/text/plural';
import { EmptyState } from '@/shared/ui/empty-state';
import { ScreenState } from '@/shared/ui/screen-state';

import { historyBasis, historyTransition, historyWhenAndWho, STATUS_CHANGE_FORMS } from '../model/rules';
import { TabSkeleton } from './tab-skeleton';

import '../people.css';

interface HistoryTabProps {
  employeeId: string;
  /** The status in force, for the empty history's wording; absent while the card itself has not arrived. */
  status: string | undefined;
}

/** Every change of the person's status: from what to what, when and by whom, and on what basis. */
export function HistoryTab({ employeeId, status }: HistoryTabProps) {
  const history = useQuery(statusHistoryQuery(employeeId));
  return (
    <div className="people-tab">
      <ScreenState
        data={history.data}
        error={history.error}
        subject="история статусов"
        loading={<TabSkeleton lines={3} height="1rem" />}
        onRetry={() => void history.refetch()}
        empty={
          <EmptyState
            icon={History}
            title="Статус ни разу не менялся"
            description={`Человек с заведения так и стоит в состоянии «${statusTitle(status ?? '—')}». Первая запись появится здесь, как только статус сменят.`}
          />
        }
      >
        {(data) => (
          <>
            <p className="people-tab__title">{countLabel(data.items.length, STATUS_CHANGE_FORMS)}</p>
            <ol className="people-history">
              {data.items.map((entry) => (
                <li key={entry.id} className="people-history__entry">
                  <span className="people-history__what">{historyTransition(entry)}</span>
                  <span className="people-history__when">{historyWhenAndWho(entry)}</span>
                  <span className="people-history__basis">{historyBasis(entry)}</span>
                </li>
              ))}
            </ol>
          </>
        )}
      </ScreenState>
    </div>
  );
}
