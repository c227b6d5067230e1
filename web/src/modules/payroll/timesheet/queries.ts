// The timesheet's reads through the one cache. Both keep the previous answer on screen while the next loads (the
// cache's default): a time-keeper edits cell after cell, and a grid that blinked after each edit would make the
// work impossible.

import { queryOptions } from '@tanstack/react-query';

import { offDiskWhileTyped } from '@/shared/cache/kept-on-disk';

import { fetchGrid, fetchPeriods } from './api';
import { timesheetKeys } from './keys';
import type { SiteMonth } from './types';

export function timesheetPeriodsQuery(year: number, month: number, q: string) {
  return queryOptions({
    queryKey: timesheetKeys.periods(year, month, q),
    queryFn: ({ signal }) => fetchPeriods(year, month, q, signal),
    ...offDiskWhileTyped(q),
  });
}

/** Off while no site is chosen: without a site there is nothing to ask for. */
export function timesheetGridQuery(at: SiteMonth | null) {
  return queryOptions({
    queryKey: timesheetKeys.grid(at?.siteId ?? '', at?.year ?? 0, at?.month ?? 0),
    queryFn: ({ signal }) => {
      if (at === null) throw new Error('табель без объекта не запрашивается');
      return fetchGrid(at, signal);
    },
    enabled: at !== null,
  });
}
