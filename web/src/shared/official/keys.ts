// Cache keys of the official contour. Every key begins with "official", so one prefix marks the whole tree
// stale after any command: a row's amount moves the period's totals, its review, both previews and the
// person's history at once, and a pointwise refresh would forget one of them.

export const OFFICIAL = 'official';

/** The word the periods and writ-order keys carry for "no year" and "nobody in particular". */
export const EVERYTHING = 'все';

export const officialKeys = {
  all: [OFFICIAL] as const,
  periods: (year: number | null) => [OFFICIAL, 'periods', year ?? EVERYTHING] as const,
  /** The filter texts are empty when there is none, so "no filter" is one entry, not two. */
  grid: (periodId: string, state: string, q: string) => [OFFICIAL, 'grid', periodId, state, q] as const,
  closePreview: (periodId: string) => [OFFICIAL, 'close-preview', periodId] as const,
  reopenPreview: (periodId: string) => [OFFICIAL, 'reopen-preview', periodId] as const,
  writOrders: (employeeId: string | null, activeOnly: boolean) =>
    [OFFICIAL, 'writ-orders', employeeId ?? EVERYTHING, activeOnly] as const,
  employee: (employeeId: string) => [OFFICIAL, 'employee', employeeId] as const,
};

/** Marked stale after every command of the contour. */
export const OFFICIAL_INVALIDATES = [officialKeys.all] as const;
