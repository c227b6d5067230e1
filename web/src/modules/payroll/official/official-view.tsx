import { useQuery } from '@tanstack/react-query';
import { CalendarRange, EyeOff } from 'lucide-react';
import { useState } from 'react';

import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { createPeriod } from '@/shared/official/commands';
import { proposedLabel, proposedPeriod } from '@/shared/official/proposed-period';
import { officialPeriodsQuery } from '@/shared/official/queries';
import { createdLine } from '@/shared/official/texts';
import type { OfficialPeriodOut } from '@/shared/official/types';
import { can } from '@/shared/rbac/permissions';
import { useSearchState } from '@/shared/routing/use-search-state';
import { formatPeriodTitle, shiftPeriod, type Period } from '@/shared/time/period';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { ErrorBlock } from '@/shared/ui/error-block';
import { ErrorState } from '@/shared/ui/error-state';
import { NoteSlot } from '@/shared/ui/note';
import { GridSkeleton } from '@/shared/ui/skeleton';

import { CreationStrip } from './components/creation-strip';
import { PeriodScreen } from './components/period-screen';
import {
  NO_ACCESS_NEXT,
  NO_ACCESS_TEXT,
  NO_ACCESS_TITLE,
  NO_CREATE_RIGHT,
  OFFICIAL_RIGHTS,
} from './model/permissions';
import { shownPeriodId, withOfficialPeriod } from './model/route';

import './official.css';

/**
 * The "Официально" view. Without the view right nothing is asked of the server at all: the contour is not
 * shown to such a person on any screen, so not even its period list may travel.
 */
export function OfficialView() {
  const { permissions } = useSession();
  if (!can(permissions, OFFICIAL_RIGHTS.view)) {
    return (
      <EmptyState
        icon={EyeOff}
        title={NO_ACCESS_TITLE}
        description={NO_ACCESS_TEXT}
        action={<p className="official-muted">{NO_ACCESS_NEXT}</p>}
      />
    );
  }
  return <OfficialContour canEdit={can(permissions, OFFICIAL_RIGHTS.edit)} />;
}

function OfficialContour({ canEdit }: { canEdit: boolean }) {
  const { state: search, update } = useSearchState();
  const periods = useQuery(officialPeriodsQuery());
  const items = periods.data?.items;
  const periodId = shownPeriodId(search, items);
  const period = items?.find((item) => item.id === periodId);

  // The day the screen opened stands for "today" in the proposal while it is open.
  const [today] = useState(() => new Date());
  const [creating, setCreating] = useState(false);
  const [proposal, setProposal] = useState<Period | null>(null);
  const [created, setCreated] = useState<string | null>(null);
  const proposed = proposal ?? proposedPeriod(items ?? [], today);

  const selectPeriod = (id: string) => {
    setCreated(null);
    update((current) => withOfficialPeriod(current, id));
  };

  const create = useCommand(createPeriod, {
    refusal: canEdit ? null : NO_CREATE_RIGHT,
    onSuccess: (answer: OfficialPeriodOut) => {
      setCreating(false);
      setProposal(null);
      update((current) => withOfficialPeriod(current, answer.id));
      setCreated(createdLine(answer.title));
    },
  });

  const strip = creating ? (
    <CreationStrip
      proposal={proposed}
      onShift={(months) => {
        setProposal(shiftPeriod(proposed, months));
      }}
      command={create}
      onCancel={() => {
        setCreating(false);
        setProposal(null);
        create.reset();
      }}
    />
  ) : null;

  const options = (items ?? []).map((item) => ({
    value: item.id,
    label: `${item.title} · ${item.status_title}`,
  }));

  return (
    <div className="payroll-view">
      <div className="payroll-toolbar">
        <div className="official-toolbar__period">
          <SelectField
            id="official-period"
            label="Официальный период"
            value={periodId ?? NO_VALUE}
            onChange={(value) => {
              if (value !== NO_VALUE) selectPeriod(value);
            }}
            options={options}
            placeholder="выберите период"
            pending={periods.data === undefined && periods.isPending}
            failed={periods.data === undefined && periods.isError}
            failedError={periods.error}
            emptyNote="Официальных периодов ещё нет."
          />
        </div>
        {period !== undefined && (
          <dl className="official-linked">
            <dt className="official-linked__label">Связанная ведомость</dt>
            <dd className="official-linked__value">
              {formatPeriodTitle({ year: period.payroll_year, month: period.payroll_month })}
            </dd>
            <dd className="official-linked__note">связь задаётся настройкой, а не считается в уме</dd>
          </dl>
        )}
      </div>
      <NoteSlot tone="success" text={created} />

      {period !== undefined ? (
        <PeriodScreen
          key={period.id}
          period={period}
          onToggleCreate={() => {
            setCreating((open) => !open);
            setProposal(null);
          }}
          creation={strip}
          onSelectPeriod={selectPeriod}
        />
      ) : periods.isError && items === undefined ? (
        <ErrorState
          subject="реестр официальных периодов"
          error={periods.error}
          onRetry={() => {
            void periods.refetch();
          }}
        />
      ) : items === undefined ? (
        <GridSkeleton band rows={12} />
      ) : (
        <>
          <EmptyState
            icon={CalendarRange}
            title="Официальных периодов ещё нет"
            description="Период идёт с 15 по 15 число и не совпадает с месяцем ведомости. Заведите первый — границы посчитает программа, ошибиться на день в них невозможно."
            action={
              canEdit ? (
                <Button
                  variant="primary"
                  aria-busy={create.pending}
                  onClick={() => {
                    void create.submit({ year: proposed.year, month: proposed.month });
                  }}
                >
                  {create.pending ? 'Заводим…' : `Завести период ${proposedLabel(proposed)}`}
                </Button>
              ) : (
                <p className="official-muted">{NO_CREATE_RIGHT}</p>
              )
            }
          />
          {create.failure !== null && <ErrorBlock envelope={create.failure} />}
        </>
      )}
    </div>
  );
}
