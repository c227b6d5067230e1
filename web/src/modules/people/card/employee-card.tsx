import { useQuery } from '@tanstack/react-query';
import { Pencil, UserRound } from 'lucide-react';
import { useState } from 'react';

import { printHidden } from '@/layout/frame/print-rules';
import { usePanels } from '@/layout/panels/use-panels';
import { CardTab, CardTabsList } from '@/layout/panes/card-tabs';
import { DetailPane } from '@/layout/panes/detail-pane';
import { employeeQuery } from '@/shared/people/queries';
import type { PeopleView } from '@/shared/people/types';
import type { SearchState } from '@/shared/routing/search';
import { Button } from '@/shared/ui/button';
import { ScreenState } from '@/shared/ui/screen-state';

import { StatusBadge } from '../components/status-badge';
import { cardTab, PEOPLE_PANELS, tabHref, type CardTab as CardTabName } from '../model/route';
import { AssignmentsTab } from './assignments-tab';
import { DocumentsTab } from './documents-tab';
import { FireDialog } from './fire-dialog';
import { HistoryTab } from './history-tab';
import { OverviewTab } from './overview-tab';
import { PlaceholderTab } from './placeholder-tab';
import { TabSkeleton } from './tab-skeleton';

import '../people.css';

/** The strip's order, which is not the order of the address's tab list. */
const STRIP: readonly { tab: CardTabName; title: string }[] = [
  { tab: 'overview', title: 'Обзор' },
  { tab: 'documents', title: 'Документы' },
  { tab: 'payouts', title: 'Реквизиты' },
  { tab: 'debts', title: 'Долги' },
  { tab: 'payslip', title: 'Расчётный лист' },
  { tab: 'assignments', title: 'Назначения' },
  { tab: 'history', title: 'История статусов' },
];

export interface CardRights {
  /** "core.employee.edit": edit, documents, assignments, firing. */
  edit: boolean;
  /** "core.rate.edit": changing an assignment's tariff. */
  editRate: boolean;
}

interface EmployeeCardProps {
  id: string;
  view: PeopleView;
  search: SearchState;
  rights: CardRights;
}

/**
 * One person: the header with the status and the actions that start from him, and seven tabs. Each tab reads
 * its own list when first shown and fails on its own, so a refused documents list leaves the header and the
 * other tabs working.
 */
export function EmployeeCard({ id, view, search, rights }: EmployeeCardProps) {
  const employee = useQuery(employeeQuery(id));
  const { openPanel } = usePanels();
  const [firing, setFiring] = useState(false);
  const tab = cardTab(search.tab);
  const record = employee.data;

  const title = (
    <span className="people-card-title">
      <UserRound aria-hidden="true" className="people-card-title__icon" />
      <span className="people-card-title__name">{record?.display_name ?? 'Человек'}</span>
      {record !== undefined && (
        <span {...printHidden}>
          <StatusBadge status={record.status} />
        </span>
      )}
    </span>
  );

  const actions =
    record === undefined ? undefined : (
      <>
        {rights.edit && (
          <Button
            size="small"
            compact
            onClick={() => {
              openPanel({ view: PEOPLE_PANELS.edit, id });
            }}
          >
            <Pencil aria-hidden="true" />
            Править
          </Button>
        )}
        <Button
          size="small"
          compact
          onClick={() => {
            openPanel({ view: PEOPLE_PANELS.status, id });
          }}
        >
          Сменить статус
        </Button>
        {record.status !== 'fired' && (
          <Button
            variant="danger-outline"
            size="small"
            compact
            onClick={() => {
              setFiring(true);
            }}
          >
            Уволить
          </Button>
        )}
      </>
    );

  const tabs = (
    <CardTabsList label="Вкладки карточки">
      {STRIP.map((item) => (
        <CardTab key={item.tab} to={tabHref(view, id, search, item.tab)} active={item.tab === tab}>
          {item.title}
        </CardTab>
      ))}
    </CardTabsList>
  );

  return (
    <DetailPane title={title} {...(actions === undefined ? {} : { actions })} tabs={tabs}>
      {tab === 'overview' && (
        <ScreenState
          data={record}
          error={employee.error}
          subject="карточка человека"
          isEmpty={() => false}
          loading={<TabSkeleton lines={2} height="10rem" />}
          generatedAt={null}
          onRetry={() => void employee.refetch()}
          empty={null}
        >
          {(data) => <OverviewTab employee={data} view={view} />}
        </ScreenState>
      )}
      {tab === 'documents' && <DocumentsTab employeeId={id} canEdit={rights.edit} />}
      {tab === 'assignments' && (
        <AssignmentsTab employeeId={id} canEdit={rights.edit} canEditRate={rights.editRate} />
      )}
      {tab === 'history' && <HistoryTab employeeId={id} status={record?.status} />}
      {tab === 'payouts' && <PlaceholderTab title="Реквизиты" />}
      {tab === 'debts' && <PlaceholderTab title="Долги" />}
      {tab === 'payslip' && <PlaceholderTab title="Расчётный лист" />}
      {record !== undefined && (
        <FireDialog key={id} employee={record} open={firing} onOpenChange={setFiring} canFire={rights.edit} />
      )}
    </DetailPane>
  );
}
