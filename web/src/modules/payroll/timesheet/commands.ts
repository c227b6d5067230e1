// Commands of the timesheet. Every command that answers with the grid puts it straight into the grid's cache
// entry (no second request for what the server just said) and marks the site lists stale, since each list row
// carries the site's status and totals. Building a schedule and filling by plan answer with counts only, so
// the whole "timesheet" tree is read again.
//
// A typed cell, a typed month total and the mode switch are silent: the number appears and the totals recompute
// at once, and a toast per keystroke in a grid of hundreds of rows would be noise.

import type { QueryKey } from '@tanstack/react-query';

import { wireCommand, type WireCommand } from '@/shared/commands/wire-command';
import { countLabel, type PluralForms } from '@/shared/text/plural';
import { подтверждение } from '@/shared/ui/toasts/confirmation';

import { checkedFill, checkedGenerate, checkedGrid, monthQuery, sitePath } from './api';
import { timesheetKeys } from './keys';
import type { CellIn, EntryMode, FillOut, GenerateOut, GridOut, MonthTotalIn, SiteMonth } from './types';

const TOTALS_WRITTEN: PluralForms = ['итог записан', 'итога записано', 'итогов записано'];
const SHIFTS_MARKED: PluralForms = ['смена отмечена', 'смены отмечены', 'смен отмечено'];
const SHIFTS_PLANNED: PluralForms = ['смена в графике', 'смены в графике', 'смен в графике'];

const LISTS: readonly QueryKey[] = [timesheetKeys.periodsAll];
const WHOLE_TREE: readonly QueryKey[] = [timesheetKeys.all];

function gridEntry(at: SiteMonth, grid: GridOut) {
  return { key: timesheetKeys.grid(at.siteId, at.year, at.month), data: grid };
}

/** A fixed toast with a second line; the factory takes the first line only. */
function withDetail<Input, Answer>(
  command: WireCommand<Input, Answer>,
  phrase: string,
  detail: string,
): WireCommand<Input, Answer> {
  return { ...command, successPhrase: phrase, meta: { ...подтверждение(phrase, detail) } };
}

export interface CellInput {
  at: SiteMonth;
  cell: CellIn;
}

export const setCell = wireCommand<CellInput, GridOut>({
  describe: ({ at, cell }) => ({
    path: `${sitePath(at.siteId, 'cell')}${monthQuery(at)}`,
    method: 'PUT',
    body: cell,
  }),
  successPhrase: null,
  invalidates: LISTS,
  writes: ({ at }, grid) => gridEntry(at, grid),
  check: checkedGrid,
});

export interface CellsInput {
  at: SiteMonth;
  cells: CellIn[];
}

/** A whole paste in one request: one request per cell would be hundreds of requests and redraws. */
export const setCells = wireCommand<CellsInput, GridOut>({
  describe: ({ at, cells }) => ({
    path: `${sitePath(at.siteId, 'cells')}${monthQuery(at)}`,
    method: 'PUT',
    body: { cells },
  }),
  successPhrase: ({ cells }) => countLabel(cells.length, SHIFTS_MARKED),
  invalidates: LISTS,
  writes: ({ at }, grid) => gridEntry(at, grid),
  check: checkedGrid,
});

export interface MonthTotalsInput {
  at: SiteMonth;
  totals: MonthTotalIn[];
}

function describeMonthTotals({ at, totals }: MonthTotalsInput) {
  // The body is a bare list, as the endpoint takes it.
  return {
    path: `${sitePath(at.siteId, 'month-totals')}${monthQuery(at)}`,
    method: 'PUT' as const,
    body: totals,
  };
}

/** One typed month total: silent. */
export const setMonthTotals = wireCommand<MonthTotalsInput, GridOut>({
  describe: describeMonthTotals,
  successPhrase: null,
  invalidates: LISTS,
  writes: ({ at }, grid) => gridEntry(at, grid),
  check: checkedGrid,
});

/** A pasted block of month totals: the same request, and a toast, since a paste lands out of sight. */
export const pasteMonthTotals = wireCommand<MonthTotalsInput, GridOut>({
  describe: describeMonthTotals,
  successPhrase: ({ totals }) => countLabel(totals.length, TOTALS_WRITTEN),
  invalidates: LISTS,
  writes: ({ at }, grid) => gridEntry(at, grid),
  check: checkedGrid,
});

export interface EntryModeInput {
  at: SiteMonth;
  mode: EntryMode;
  /**
   * The month's version the erase count was shown for: a month changed meanwhile is refused, so the switch
   * never erases more than the person agreed to.
   */
  version: number;
}

export const setEntryMode = wireCommand<EntryModeInput, GridOut>({
  describe: ({ at, mode, version }) => ({
    path: `${sitePath(at.siteId, 'entry-mode')}${monthQuery(at, { mode, version })}`,
    method: 'PUT',
  }),
  successPhrase: null,
  invalidates: LISTS,
  writes: ({ at }, grid) => gridEntry(at, grid),
  check: checkedGrid,
});

export const generateSchedule = wireCommand<SiteMonth, GenerateOut>({
  describe: (at) => ({ path: `${sitePath(at.siteId, 'generate')}${monthQuery(at)}`, method: 'POST' }),
  successPhrase: (_at, answer) => countLabel(answer.created, SHIFTS_PLANNED),
  invalidates: WHOLE_TREE,
  check: checkedGenerate,
});

export const fillByPlan = wireCommand<SiteMonth, FillOut>({
  describe: (at) => ({ path: `${sitePath(at.siteId, 'fill-by-plan')}${monthQuery(at)}`, method: 'POST' }),
  successPhrase: (_at, answer) => countLabel(answer.filled, SHIFTS_MARKED),
  invalidates: WHOLE_TREE,
  check: checkedFill,
});

export interface CloseInput {
  at: SiteMonth;
  version: number;
}

export const closePeriod = withDetail(
  wireCommand<CloseInput, GridOut>({
    describe: ({ at, version }) => ({
      path: `${sitePath(at.siteId, 'close')}${monthQuery(at)}`,
      method: 'POST',
      body: { version },
    }),
    successPhrase: null,
    invalidates: LISTS,
    writes: ({ at }, grid) => gridEntry(at, grid),
    check: checkedGrid,
  }),
  'Табель закрыт',
  'Правка ячеек больше не принимается',
);

export interface ReopenInput {
  at: SiteMonth;
  version: number;
  basis: string;
}

export const reopenPeriod = withDetail(
  wireCommand<ReopenInput, GridOut>({
    describe: ({ at, version, basis }) => ({
      path: `${sitePath(at.siteId, 'reopen')}${monthQuery(at)}`,
      method: 'POST',
      body: { version, basis },
    }),
    successPhrase: null,
    invalidates: LISTS,
    writes: ({ at }, grid) => gridEntry(at, grid),
    check: checkedGrid,
  }),
  'Табель открыт заново',
  'Основание записано в журнал',
);
