import { useQuery } from '@tanstack/react-query';
import { MapPinOff } from 'lucide-react';

import { usePanels } from '@/layout/panels/use-panels';
import { assignmentsQuery } from '@/shared/people/queries';
import { countLabel } from '@/shared/text/plural';
import { localIsoDate } from '@/shared/time/local-date';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { ScreenState } from '@/shared/ui/screen-state';

import { FieldRow } from '../components/field-row';
import { Badge } from '../components/status-badge';
import { PEOPLE_PANELS } from '../model/route';
import { ASSIGNMENT_FORMS, assignmentBadge, assignmentTitle, isAssignmentLive } from '../model/rules';
import { assignmentRows } from './tab-rows';
import { TabSkeleton } from './tab-skeleton';

import '../people.css';

interface AssignmentsTabProps {
  employeeId: string;
  canEdit: boolean;
  canEditRate: boolean;
}

/** Where the person stands and stood, with each assignment's tariff and the actions on it. */
export function AssignmentsTab({ employeeId, canEdit, canEditRate }: AssignmentsTabProps) {
  const assignments = useQuery(assignmentsQuery(employeeId));
  const { openPanel } = usePanels();
  const today = localIsoDate();
  const assignButton = canEdit ? (
    <Button
      compact
      onClick={() => {
        openPanel({ view: PEOPLE_PANELS.assign, id: employeeId });
      }}
    >
      Поставить на объект
    </Button>
  ) : undefined;

  return (
    <div className="people-tab">
      <ScreenState
        data={assignments.data}
        error={assignments.error}
        subject="назначения человека"
        loading={<TabSkeleton lines={3} />}
        onRetry={() => void assignments.refetch()}
        empty={
          <EmptyState
            icon={MapPinOff}
            title="Человек не стоит ни на одном объекте"
            description="Назначений нет ни живых, ни закрытых: в табель он не попадёт и в ведомость тоже. Поставьте его на пост — там же задаётся тариф."
            {...(assignButton === undefined ? {} : { action: assignButton })}
          />
        }
      >
        {(data) => (
          <>
            <div className="people-tab__heading">
              <p className="people-tab__title">{countLabel(data.items.length, ASSIGNMENT_FORMS)}</p>
              {assignButton}
            </div>
            {data.items.map((assignment) => {
              const badge = assignmentBadge(assignment, today);
              const live = isAssignmentLive(assignment, today);
              const title = assignmentTitle(assignment);
              const open = (view: string) => {
                openPanel({ view, id: assignment.id });
              };
              return (
                <section key={assignment.id} className="card-block people-block" aria-label={title}>
                  <div className="people-block__head">
                    <h3 className="card-block__title">{title}</h3>
                    <Badge tone={badge.color}>{badge.text}</Badge>
                  </div>
                  <dl className="people-group__rows">
                    {assignmentRows(assignment).map((row) => (
                      <FieldRow key={row.label} row={row} />
                    ))}
                  </dl>
                  {((canEdit && live) || canEditRate) && (
                    <div className="people-block__actions">
                      {canEdit && live && (
                        <>
                          <Button
                            size="small"
                            compact
                            onClick={() => {
                              open(PEOPLE_PANELS.transfer);
                            }}
                          >
                            Перевести
                          </Button>
                          <Button
                            size="small"
                            compact
                            onClick={() => {
                              open(PEOPLE_PANELS.close);
                            }}
                          >
                            Закрыть
                          </Button>
                        </>
                      )}
                      {canEditRate && (
                        <Button
                          size="small"
                          compact
                          onClick={() => {
                            open(PEOPLE_PANELS.rate);
                          }}
                        >
                          Изменить тариф
                        </Button>
                      )}
                    </div>
                  )}
                </section>
              );
            })}
          </>
        )}
      </ScreenState>
    </div>
  );
}
