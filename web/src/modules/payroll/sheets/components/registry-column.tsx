import type { UseQueryResult } from '@tanstack/react-query';
import { useLocation } from 'react-router';

import { ListPane } from '@/layout/panes/list-pane';
import { ListRow } from '@/layout/panes/list-row';
import { ListSkeleton } from '@/layout/panes/list-skeleton';
import { VirtualRows } from '@/layout/panes/virtual-rows';
import type { ListResponse } from '@/shared/api/wire';
import {
  registryHeading,
  registrySubtitle,
  sheetTitle,
  showsBadges,
  statusBadgeTone,
  statusWord,
} from '@/shared/payroll/texts';
import type { PayrollOut } from '@/shared/payroll/types';
import { useSearchState } from '@/shared/routing/use-search-state';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { ErrorState } from '@/shared/ui/error-state';
import { Note } from '@/shared/ui/note';

import { appliedFilterNames, isFiltered, sheetRowAddress, withoutRegistryFilters } from '../model/route';
import { partialRegistryHint, REGISTRY } from '../model/texts';
import { RegistryFilters } from './registry-filters';

const SKELETON_ROWS = 8;

const sheetKey = (sheet: PayrollOut) => sheet.id;

interface RegistryColumnProps {
  id: string;
  registry: UseQueryResult<ListResponse<PayrollOut>>;
  /** The listed sheets in the registry's order (administrative first). */
  rows: readonly PayrollOut[] | undefined;
  /** The last slice time the registry answered with, kept while the next answer loads. */
  sliceAt: string | null;
  openId: string;
  statusOptions: Readonly<Record<string, string>> | undefined;
}

/** The month's sheets, 368 px wide: heading with the count, four filters, and one row per sheet. */
export function RegistryColumn({ id, registry, rows, sliceAt, openId, statusOptions }: RegistryColumnProps) {
  const { state: search, update } = useSearchState();
  const { pathname } = useLocation();
  const firstLoading = registry.data === undefined && registry.isPending;
  const badges = rows !== undefined && showsBadges(rows);
  const partial =
    registry.data === undefined ? null : partialRegistryHint(registry.data.items.length, registry.data.total);
  return (
    <div id={id} className="sheets-registry">
      <ListPane
        caption={registryHeading(rows ?? [], firstLoading)}
        sliceAt={sliceAt}
        filters={<RegistryFilters statusOptions={statusOptions} />}
        appliedFilters={appliedFilterNames(search)}
        {...(partial === null ? {} : { note: <Note tone="warning">{partial}</Note> })}
      >
        {rows === undefined ? (
          registry.isError ? (
            <ErrorState
              subject={REGISTRY.errorSubject}
              error={registry.error}
              onRetry={() => {
                void registry.refetch();
              }}
            />
          ) : (
            <div role="status" aria-busy="true">
              <span className="visually-hidden">Загружаем {REGISTRY.errorSubject}…</span>
              <ListSkeleton rows={SKELETON_ROWS} />
            </div>
          )
        ) : (
          <>
            {registry.isError && (
              <div className="payroll-strip payroll-strip--warning sheets-registry__stale" role="status">
                <p className="payroll-strip__text">{REGISTRY.stale}</p>
                <Button
                  size="small"
                  onClick={() => {
                    void registry.refetch();
                  }}
                >
                  {REGISTRY.retry}
                </Button>
              </div>
            )}
            {rows.length === 0 ? (
              // Without a filter an empty month says nothing here: the overview beside it says it once.
              isFiltered(search) && (
                <EmptyState
                  narrowed
                  title={REGISTRY.narrowedTitle}
                  description={REGISTRY.narrowedText}
                  action={
                    <Button
                      size="small"
                      onClick={() => {
                        update(withoutRegistryFilters);
                      }}
                    >
                      {REGISTRY.showAll}
                    </Button>
                  }
                />
              )
            ) : (
              <VirtualRows
                as="ul"
                label={REGISTRY.listLabel}
                items={rows}
                itemKey={sheetKey}
                currentKey={openId === '' ? undefined : openId}
                renderItem={(sheet) => (
                  <ListRow
                    to={sheetRowAddress(pathname, search, sheet.id)}
                    selected={sheet.id === openId}
                    title={sheetTitle(sheet)}
                    subtitle={registrySubtitle(sheet)}
                    {...(badges
                      ? {
                          badge: (
                            <span
                              className={`payroll-badge sheets-badge sheets-badge--${statusBadgeTone(sheet.status)}`}
                            >
                              {statusWord(sheet)}
                            </span>
                          ),
                        }
                      : {})}
                  />
                )}
              />
            )}
          </>
        )}
      </ListPane>
    </div>
  );
}
