import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ClipboardList } from 'lucide-react';
import { useCallback, useMemo, useState, type ReactNode } from 'react';

import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { describeError } from '@/shared/errors/describe-error';
import { DataGrid } from '@/shared/grid/data-grid';
import type { CellSource, GridValidate, PastePlan } from '@/shared/grid/types';
import { exportOfficialPeriod } from '@/shared/official/api';
import {
  applyWrits,
  closePeriod,
  reopenPeriod,
  setRowState,
  setRowWrit,
  setStates,
  upsertRows,
} from '@/shared/official/commands';
import { readPercent } from '@/shared/official/percent';
import { closePreviewQuery, officialGridQuery, reopenPreviewQuery } from '@/shared/official/queries';
import { changeOf, fieldRefusal, pasteBodies, rowBody, type PastedChange } from '@/shared/official/row-body';
import {
  bulkStateLine,
  closedBadge,
  compareWrits,
  emptyPeriodTitle,
  loadedLine,
  NO_CLOSE_RIGHT,
  NO_MATCH_TITLE,
  NO_REOPEN_RIGHT,
  NO_STATE_CHOSEN,
  noMatchText,
  NOTHING_PASTED,
  rowsCaption,
  writsLine,
} from '@/shared/official/texts';
import {
  CLOSED_STATUS,
  type CloseOut,
  type OfficialPeriodOut,
  type OfficialRowOut,
  type ReopenOut,
} from '@/shared/official/types';
import { can } from '@/shared/rbac/permissions';
import { ExportButton } from '@/shared/reports/export-button';
import { pushPanel } from '@/shared/routing/search';
import { useSearchState } from '@/shared/routing/use-search-state';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { ErrorBlock } from '@/shared/ui/error-block';
import { ErrorState } from '@/shared/ui/error-state';
import { Note, NoteSlot } from '@/shared/ui/note';
import { GridSkeleton } from '@/shared/ui/skeleton';
import type { ErrorEnvelope } from '@/shared/api/wire';

import { PAYROLL_PANELS } from '../../model/route';
import { useCommitQueue } from '../../timesheet/use-commit-queue';
import { EDIT_REASON_DEFAULT, officialColumns, TYPED_COLUMNS } from '../model/columns';
import { NO_LOAD_RIGHT, OFFICIAL_RIGHTS } from '../model/permissions';
import { stateFilter, surnameSearch, withoutSelection as withoutSelectionOf } from '../model/route';
import { BulkStateStrip } from './bulk-state-strip';
import { CloseDialog } from './close-dialog';
import { ExplanationLine } from './explanation-line';
import { FilterRow } from './filter-row';
import { PasteStrip } from '../../components/paste-strip';
import { ReopenDialog } from './reopen-dialog';
import { ReviewStrip } from './review-strip';
import { StatesSelect } from './states-select';
import { TotalsRow } from './totals-row';

interface PeriodScreenProps {
  /** The period as the list knows it; the grid's own copy takes over once it arrives. */
  period: OfficialPeriodOut;
  onToggleCreate: () => void;
  /** The creation strip, drawn under the toolbar when open. */
  creation: ReactNode;
  onSelectPeriod: (periodId: string) => void;
}

const rowKey = (row: OfficialRowOut) => row.id;
const rowLabel = (row: OfficialRowOut) => row.employee_name;

const validate: GridValidate = (value, _cell, columnId) => {
  const field = TYPED_COLUMNS[columnId];
  return field === undefined ? null : fieldRefusal(field, value);
};

/**
 * One official period, top to bottom: the toolbar's actions, the review strip, the totals, the filter row, the
 * period's block, the explanation and result lines, the commands' failures, the paste strip, the grid and the
 * bulk state strip. The screen is mounted per period, so nothing typed, pasted or selected travels to another.
 */
export function PeriodScreen({
  period: listed,
  onToggleCreate,
  creation,
  onSelectPeriod,
}: PeriodScreenProps) {
  const { permissions } = useSession();
  const { state: search, update } = useSearchState();
  const queries = useQueryClient();
  const periodId = listed.id;
  const state = stateFilter(search);
  const q = surnameSearch(search);
  const grid = useQuery(officialGridQuery(periodId, state, q));
  const period = grid.data?.period ?? listed;
  const closed = period.status === CLOSED_STATUS;
  const canEdit = can(permissions, OFFICIAL_RIGHTS.edit);
  const canClose = can(permissions, OFFICIAL_RIGHTS.close);
  const canReopen = can(permissions, OFFICIAL_RIGHTS.reopen);
  const closePreview = useQuery(closePreviewQuery(periodId, !closed));
  const reopenPreview = useQuery(reopenPreviewQuery(periodId, closed && canReopen));

  const [explanation, setExplanation] = useState<string | null>(null);
  const [result, setResult] = useState<string | null>(null);
  const [plan, setPlan] = useState<PastePlan<OfficialRowOut> | null>(null);
  const [selected, setSelected] = useState<readonly OfficialRowOut[]>([]);
  const [readFailure, setReadFailure] = useState<ErrorEnvelope | null>(null);
  const [closeOpen, setCloseOpen] = useState(false);
  const [closeOutcome, setCloseOutcome] = useState<CloseOut | null>(null);
  const [reopenOpen, setReopenOpen] = useState(false);
  const [reopenReport, setReopenReport] = useState<ReopenOut | null>(null);

  const pushOfficialPanel = useCallback(
    (view: string, id: string) => {
      update((current) => pushPanel(current, { view, id }));
    },
    [update],
  );

  const typedRows = useCommand(upsertRows, {
    // A typed change lands in its cell; the line speaks only when a row was left out.
    onSuccess: (answer) => {
      if (answer.skipped.length > 0) setResult(loadedLine(answer));
    },
  });
  const pastedRows = useCommand(upsertRows, {
    onSuccess: (answer) => {
      setResult(loadedLine(answer));
    },
  });
  const writ = useCommand(setRowWrit);
  const rowState = useCommand(setRowState);
  const bulk = useCommand(setStates);
  const writs = useCommand(applyWrits);
  const close = useCommand(closePeriod, {
    onSuccess: (answer) => {
      setCloseOutcome(answer);
    },
  });
  const reopen = useCommand(reopenPeriod, {
    onSuccess: (answer) => {
      setReopenReport(answer);
    },
  });
  const enqueue = useCommitQueue();

  const data = grid.data;
  const editable = canEdit && (data?.can_edit ?? period.can_edit);
  const reason = data?.blocked_reason ?? EDIT_REASON_DEFAULT;
  const filtered = state !== '' || q !== '';

  const states = data?.states;
  const columns = useMemo(
    () =>
      officialColumns({
        editable,
        reason,
        weeks: data?.weeks ?? [],
        carriedOut: data?.period.totals.carried_out ?? 0,
        filtered,
        nameControl: (row) => (
          <span className="official-name">
            <button
              type="button"
              className="official-name__button"
              onClick={() => {
                pushOfficialPanel(PAYROLL_PANELS.officialRow, row.id);
              }}
            >
              {row.employee_name}
            </button>
            {row.is_carried_in && <span className="official-name__tag">перенос</span>}
          </span>
        ),
        stateControl: (row) => (
          <StatesSelect
            label={`Состояние строки, ${row.employee_name}`}
            value={row.state}
            states={states ?? []}
            onChange={(code) => {
              if (code === row.state) return;
              setExplanation(null);
              setResult(null);
              void enqueue(rowState, { rowId: row.id, state: code, version: row.version });
            }}
          />
        ),
      }),
    [
      editable,
      reason,
      data?.weeks,
      data?.period.totals.carried_out,
      filtered,
      states,
      pushOfficialPanel,
      enqueue,
      rowState,
    ],
  );

  const onCommit = useCallback(
    (row: OfficialRowOut, columnId: string, value: string) => {
      const field = TYPED_COLUMNS[columnId];
      if (field === undefined) return;
      // Leaving a cell as it was is not an edit.
      if (value === columns.find((column) => column.id === columnId)?.cell(row).raw) return;
      setExplanation(null);
      setResult(null);
      if (field === 'percent') {
        const percent = readPercent(value);
        if (!percent.ok) {
          setExplanation(percent.refusal);
          return;
        }
        void enqueue(writ, { rowId: row.id, percent: percent.percent, version: row.version });
        return;
      }
      const change = changeOf(field, value);
      if (change === null) {
        setExplanation(fieldRefusal(field, value));
        return;
      }
      void enqueue(typedRows, { periodId, rows: [rowBody(row, change)] });
    },
    [columns, enqueue, periodId, typedRows, writ],
  );

  const applyPaste = () => {
    if (plan === null) return;
    if (plan.accepted.length === 0) {
      setExplanation(NOTHING_PASTED);
      return;
    }
    const changes: PastedChange[] = [];
    for (const { row, columnId, value } of plan.accepted) {
      const field = TYPED_COLUMNS[columnId];
      if (field !== undefined) changes.push({ row, field, value });
    }
    setPlan(null);
    setExplanation(null);
    setResult(null);
    // The whole paste in one request, one body per row.
    void pastedRows.submit({ periodId, rows: pasteBodies(changes) });
  };

  const runWrits = async () => {
    setExplanation(null);
    setResult(null);
    setReadFailure(null);
    // The comparison needs the whole period as it was, not the filtered rows on screen.
    let before;
    try {
      before = await queries.query(officialGridQuery(periodId, '', ''));
    } catch (error) {
      setReadFailure(describeError(error));
      return;
    }
    const outcome = await writs.submit({ periodId });
    if (outcome.status === 'done') setResult(writsLine(compareWrits(before.rows, outcome.answer.rows)));
  };

  const assignState = (code: string) => {
    if (code === '') {
      setExplanation(NO_STATE_CHOSEN);
      return;
    }
    setExplanation(null);
    setResult(null);
    const word = states?.find((option) => option.code === code)?.title ?? code;
    void bulk.submit({ periodId, rowIds: selected.map((row) => row.id), state: code }).then((outcome) => {
      if (outcome.status === 'done') setResult(bulkStateLine(word, outcome.answer));
    });
  };

  const openReview = () => {
    setCloseOpen(false);
    pushOfficialPanel(PAYROLL_PANELS.officialReview, periodId);
  };
  const openImport = () => {
    pushOfficialPanel(PAYROLL_PANELS.officialImport, periodId);
  };

  const onOpenSource = useCallback(
    (source: CellSource) => {
      pushOfficialPanel(source.panel, source.id);
    },
    [pushOfficialPanel],
  );

  const failures = [typedRows, pastedRows, writ, rowState, bulk, writs]
    .map((command) => command.failure)
    .filter((failure) => failure !== null);
  if (readFailure !== null) failures.push(readFailure);

  const receivedAt = grid.dataUpdatedAt > 0 ? new Date(grid.dataUpdatedAt).toISOString() : null;

  return (
    <div className="official-period">
      <div className="official-actions">
        <ExportButton fetchFile={() => exportOfficialPeriod(periodId, period.title)} что="период" />
        {canEdit && (
          <Button compact onClick={onToggleCreate}>
            Завести период
          </Button>
        )}
        {editable && (
          <>
            <Button compact onClick={openImport}>
              Загрузить суммы
            </Button>
            <Button
              compact
              aria-busy={writs.pending}
              onClick={() => {
                void runWrits();
              }}
            >
              {writs.pending ? 'Проставляем…' : 'Проставить проценты'}
            </Button>
          </>
        )}
        <div className="official-actions__closing">
          {closed ? (
            <>
              <span className="payroll-badge">{closedBadge(period)}</span>
              {canReopen ? (
                <Button
                  compact
                  onClick={() => {
                    reopen.reset();
                    setReopenReport(null);
                    setReopenOpen(true);
                  }}
                >
                  Переоткрыть
                </Button>
              ) : (
                <span className="official-actions__who">{NO_REOPEN_RIGHT}</span>
              )}
            </>
          ) : (
            <Button
              compact
              onClick={() => {
                if (!canClose) {
                  setExplanation(NO_CLOSE_RIGHT);
                  return;
                }
                close.reset();
                setCloseOutcome(null);
                setCloseOpen(true);
              }}
            >
              Закрыть период
            </Button>
          )}
        </div>
      </div>
      {creation}

      {data === undefined ? (
        grid.isError ? (
          <ErrorState
            subject="строки официального периода"
            error={grid.error}
            onRetry={() => {
              void grid.refetch();
            }}
          />
        ) : (
          <GridSkeleton band rows={12} />
        )
      ) : (
        <>
          <ReviewStrip review={data.review} onReview={openReview} />
          <TotalsRow totals={data.period.totals} />
          <FilterRow states={data.states} caption={rowsCaption(data)} receivedAt={receivedAt} />
          {data.blocked_reason !== null && data.blocked_reason !== '' && (
            <div role="alert">
              <Note tone="warning">{data.blocked_reason}</Note>
            </div>
          )}
          <ExplanationLine
            text={explanation}
            onDismiss={() => {
              setExplanation(null);
            }}
          />
          <NoteSlot tone="success" text={result} />
          {failures.map((failure, index) => (
            <ErrorBlock key={index} envelope={failure} />
          ))}
          {plan !== null && (
            <PasteStrip
              plan={plan}
              onApply={applyPaste}
              onCancel={() => {
                setPlan(null);
              }}
            />
          )}
          {data.rows.length === 0 ? (
            data.rows_total > 0 ? (
              <EmptyState
                narrowed
                title={NO_MATCH_TITLE}
                description={noMatchText(data.rows_total)}
                action={
                  <Button
                    onClick={() => {
                      update((current) => withoutSelectionOf(current), { replace: true });
                    }}
                  >
                    Показать все строки
                  </Button>
                }
              />
            ) : (
              <EmptyState
                icon={ClipboardList}
                title={emptyPeriodTitle(period.title)}
                description="Строки заводятся загрузкой сумм: вставьте фамилии и суммы из книги, программа сопоставит их с людьми и покажет отчёт до записи."
                action={
                  editable ? (
                    <Button variant="primary" onClick={openImport}>
                      Загрузить суммы
                    </Button>
                  ) : (
                    <p className="official-muted">{NO_LOAD_RIGHT}</p>
                  )
                }
              />
            )
          ) : (
            <div className="official-grid">
              <DataGrid
                rows={data.rows}
                columns={columns}
                rowKey={rowKey}
                rowLabel={rowLabel}
                label={`Официальный период ${period.title}`}
                onCommit={onCommit}
                onPaste={setPlan}
                validate={validate}
                onBlocked={setExplanation}
                onOpenSource={onOpenSource}
                onSelectionChange={setSelected}
                emptyText={NO_MATCH_TITLE}
              />
            </div>
          )}
          {editable && selected.length > 1 && (
            <BulkStateStrip
              count={selected.length}
              states={data.states}
              pending={bulk.pending}
              onAssign={assignState}
            />
          )}
        </>
      )}

      <CloseDialog
        open={closeOpen}
        onOpenChange={(open) => {
          setCloseOpen(open);
          if (!open) setCloseOutcome(null);
        }}
        title={period.title}
        preview={closePreview.data}
        command={close}
        outcome={closeOutcome}
        onClose={() => {
          void close.submit({ periodId, version: period.version });
        }}
        onReview={openReview}
        onGoTo={onSelectPeriod}
      />
      <ReopenDialog
        open={reopenOpen}
        onOpenChange={(open) => {
          setReopenOpen(open);
          if (!open) setReopenReport(null);
        }}
        title={period.title}
        preview={reopenPreview.data}
        previewError={reopenPreview.error}
        command={reopen}
        report={reopenReport}
        onReopen={(basis) => {
          void reopen.submit({ periodId, version: period.version, basis });
        }}
      />
    </div>
  );
}
