// Cache keys of the timesheet. Every key begins with "timesheet", so building a schedule or filling by plan can
// refresh the whole tree at once; the site lists sit under "timesheet", "periods" so that a cell written on one
// site refreshes every month's list (the list carries each site's status and totals).

export const TIMESHEET = 'timesheet';

export const timesheetKeys = {
  all: [TIMESHEET] as const,
  periodsAll: [TIMESHEET, 'periods'] as const,
  /** The search text is empty when there is none, so "no search" is one entry, not two. */
  periods: (year: number, month: number, q: string) => [TIMESHEET, 'periods', year, month, q] as const,
  grid: (siteId: string, year: number, month: number) => [TIMESHEET, 'grid', siteId, year, month] as const,
};
