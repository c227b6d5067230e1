import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo, useState } from 'react';

import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { DataGrid } from '@/shared/grid/data-grid';
import type { GridValidate, PastePlan } from '@/shared/grid/types';
import { can } from '@/shared/rbac/permissions';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { Note, NoteSlot } from '@/shared/ui/note';

import {
  closePeriod,
  fillByPlan,
  generateSchedule,
  pasteMonthTotals,
  reopenPeriod,
  setCell,
  setCells,
  setEntryMode,
  setMonthTotals,
} from '../commands';
import { timesheetKeys } from '../keys';
import { MONTH_TOTAL_COLUMN, timesheetColumns } from '../model/columns';
import { dayCell, eraseCount } from '../model/grid-cells';
import { cellIn, hoursRejection, monthTotalIn } from '../model/hours-input';
import {
  CLOSE_CODE,
  editState,
  fillLine,
  generateLine,
  GRID_EMPTY,
  NO_CLOSE_RIGHT,
  NOTHING_TO_APPLY,
  REOPEN_CODE,
} from '../model/rules';
import type { EntryMode, GridOut, GridRowOut, SiteMonth } from '../types';
import { useCommitQueue } from '../use-commit-queue';
import { CloseDialog } from './close-dialog';
import { ModeConfirm, ModeSwitch } from './mode-strip';
import { PasteStrip } from '../../components/paste-strip';
import { ClosedState } from './period-state';
import { TotalsRow } from './totals-row';

const validate: GridValidate = (value, _cell, columnId) =>
  hoursRejection(value, columnId === MONTH_TOTAL_COLUMN ? 'month' : 'day');

const rowKey = (row: GridRowOut) => row.assignment_id;
const rowLabel = (row: GridRowOut) => `${row.employee_name}, ${row.post_name}`;

/**
 * One site's month, top to bottom: the totals, the action row, the grid's own block, the result and refusal
 * lines, the commands' failures, the paste strip, the mode switch and the grid. Every command addresses the
 * month on screen (the grid's own site and month), so a command sent while the next month loads still lands
 * where the person looked.
 */
export function TimesheetSheet({ grid }: { grid: GridOut }) {
  const { permissions } = useSession();
  const { period } = grid;
  const at: SiteMonth = useMemo(
    () => ({ siteId: period.site_id, year: period.year, month: period.month }),
    [period.site_id, period.year, period.month],
  );
  const rights = editState(permissions, grid);
  const closed = period.status === 'closed';
  const byShift = period.entry_mode === 'by_shift';
  const hasShifts = period.totals.has_any_shift;

  const [info, setInfo] = useState<string | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [plan, setPlan] = useState<PastePlan<GridRowOut> | null>(null);
  const [modeTarget, setModeTarget] = useState<EntryMode | null>(null);
  const [closeOpen, setCloseOpen] = useState(false);

  // A refused switch, closing or reopening usually means the month changed under the person (the server
  // refuses a stale version): the month is read again, so the erase count and the figures shown are current.
  const queries = useQueryClient();
  const readAgain = useCallback(() => {
    void queries.invalidateQueries({ queryKey: timesheetKeys.grid(at.siteId, at.year, at.month) });
  }, [queries, at]);

  const cell = useCommand(setCell);
  const total = useCommand(setMonthTotals);
  const pasteCells = useCommand(setCells);
  const pasteTotals = useCommand(pasteMonthTotals);
  const mode = useCommand(setEntryMode, {
    onSuccess: () => {
      setModeTarget(null);
    },
    onFailure: readAgain,
  });
  const generate = useCommand(generateSchedule, {
    onSuccess: (answer) => {
      setInfo(generateLine(answer));
    },
  });
  const fill = useCommand(fillByPlan, {
    onSuccess: (answer) => {
      setInfo(fillLine(answer));
    },
  });
  const close = useCommand(closePeriod, {
    onSuccess: () => {
      setCloseOpen(false);
    },
    onFailure: readAgain,
  });
  const reopen = useCommand(reopenPeriod, { onFailure: readAgain });
  const enqueue = useCommitQueue();

  const columns = useMemo(
    () =>
      timesheetColumns(period.entry_mode, grid.days, { editable: rights.editable, reason: rights.reason }),
    [period.entry_mode, grid.days, rights.editable, rights.reason],
  );

  const onCommit = useCallback(
    (row: GridRowOut, columnId: string, value: string) => {
      // Leaving a cell as it was is not an edit: nothing to send, and no redraw under the person's hands.
      if (value === columns.find((column) => column.id === columnId)?.cell(row).raw) return;
      if (columnId === MONTH_TOTAL_COLUMN) {
        void enqueue(total, { at, totals: [monthTotalIn(row.assignment_id, value)] });
        return;
      }
      void enqueue(cell, { at, cell: cellIn(row.assignment_id, columnId, value, dayCell(row, columnId)) });
    },
    [at, cell, columns, enqueue, total],
  );

  const onBlocked = useCallback((reason: string) => {
    setRefusal(reason);
  }, []);

  const applyPaste = () => {
    if (plan === null) return;
    if (plan.accepted.length === 0) {
      setRefusal(NOTHING_TO_APPLY);
      return;
    }
    setPlan(null);
    setRefusal(null);
    // The whole paste goes in one request: one per cell would be hundreds of requests and redraws.
    if (byShift) {
      const cells = plan.accepted.map(({ row, columnId, value }) =>
        cellIn(row.assignment_id, columnId, value, dayCell(row, columnId)),
      );
      void pasteCells.submit({ at, cells });
    } else {
      const totals = plan.accepted.map(({ row, value }) => monthTotalIn(row.assignment_id, value));
      void pasteTotals.submit({ at, totals });
    }
  };

  const chooseMode = (target: EntryMode) => {
    if (!rights.editable) {
      setRefusal(rights.reason);
      return;
    }
    mode.reset();
    setModeTarget(target);
  };

  const byShiftAction = (run: () => void) => () => {
    if (!rights.editable) {
      setRefusal(rights.actionReason);
      return;
    }
    setRefusal(null);
    run();
  };

  const failures = [cell, total, pasteCells, pasteTotals, mode, generate, fill]
    .map((command) => command.failure)
    .filter((failure) => failure !== null);

  return (
    <div className="timesheet-sheet">
      <TotalsRow totals={period.totals} />

      <div className="timesheet-actions">
        {byShift && (
          <div className="timesheet-actions__shift">
            <Button
              variant={hasShifts ? 'secondary' : 'primary'}
              compact
              aria-busy={generate.pending}
              onClick={byShiftAction(() => {
                void generate.submit(at);
              })}
            >
              {generate.pending ? 'Строим…' : 'Создать график'}
            </Button>
            <Button
              compact
              aria-busy={fill.pending}
              onClick={byShiftAction(() => {
                void fill.submit(at);
              })}
            >
              {fill.pending ? 'Отмечаем…' : 'Отметить по графику'}
            </Button>
          </div>
        )}
        <div className="timesheet-actions__period">
          {closed ? (
            <ClosedState
              key={period.version}
              period={period}
              canReopen={can(permissions, REOPEN_CODE)}
              command={reopen}
              onReopen={(basis) => {
                void reopen.submit({ at, version: period.version, basis });
              }}
            />
          ) : (
            <Button
              compact
              className={hasShifts ? 'timesheet-close-button--outline' : undefined}
              onClick={() => {
                if (!can(permissions, CLOSE_CODE)) {
                  setRefusal(NO_CLOSE_RIGHT);
                  return;
                }
                setRefusal(null);
                close.reset();
                setCloseOpen(true);
              }}
            >
              Закрыть период
            </Button>
          )}
        </div>
      </div>

      {grid.blocked_reason !== null && grid.blocked_reason !== '' && (
        <div role="alert">
          <Note tone="warning">{grid.blocked_reason}</Note>
        </div>
      )}
      <NoteSlot tone="info" text={info} />
      <NoteSlot tone="warning" text={refusal} />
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

      <div className="timesheet-mode-row">
        <ModeSwitch mode={period.entry_mode} onChoose={chooseMode} />
        {modeTarget !== null && modeTarget !== period.entry_mode && (
          <ModeConfirm
            target={modeTarget}
            erased={eraseCount(grid, modeTarget)}
            pending={mode.pending}
            onSwitch={() => {
              void mode.submit({ at, mode: modeTarget, version: period.version });
            }}
            onKeep={() => {
              setModeTarget(null);
            }}
          />
        )}
      </div>

      <div className="timesheet-grid">
        <DataGrid
          rows={grid.rows}
          columns={columns}
          rowKey={rowKey}
          rowLabel={rowLabel}
          label={`Табель: ${period.site_name}`}
          onCommit={onCommit}
          onPaste={setPlan}
          validate={validate}
          onBlocked={onBlocked}
          emptyText={GRID_EMPTY}
        />
      </div>

      {!closed && (
        <CloseDialog
          open={closeOpen}
          onOpenChange={setCloseOpen}
          grid={grid}
          command={close}
          onClose={() => {
            void close.submit({ at, version: period.version });
          }}
        />
      )}
    </div>
  );
}
