import type { ReactNode } from 'react';

import { formatDataAsOf, parseMoment } from '@/shared/time/format';

import { ErrorState } from './error-state';
import { GridSkeleton } from './skeleton';
import './states.css';

export type ScreenStateKind = 'loading' | 'empty' | 'error' | 'data';

/**
 * Which of the four states a screen shows. Data win over everything: cached rows stay on screen while a new
 * answer loads and even when it failed, because a broken connection must never wipe a screen (the freshness
 * label says how old they are). Only without any data does an error show, and only without data or error the
 * skeleton.
 */
export function chooseScreenState(hasData: boolean, empty: boolean, failed: boolean): ScreenStateKind {
  if (hasData) return empty ? 'empty' : 'data';
  return failed ? 'error' : 'loading';
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A list without rows is empty, not data: a bare array, or a list answer with no items. */
export function listIsEmpty(data: unknown): boolean {
  if (Array.isArray(data)) return data.length === 0;
  return isRecord(data) && Array.isArray(data.items) && data.items.length === 0;
}

function generatedAtOf(data: unknown): string | null {
  return isRecord(data) && typeof data.generated_at === 'string' ? data.generated_at : null;
}

/**
 * "данные на 14:32": when the server took the shown slice. The time is the answer's `generated_at`, never our
 * clock; an absent or unreadable time shows no label rather than a wrong one.
 */
export function FreshnessLabel({ generatedAt }: { generatedAt: string | null | undefined }) {
  const slice = parseMoment(generatedAt);
  if (slice === null) return null;
  return (
    <time className="freshness-label" dateTime={generatedAt ?? undefined}>
      {formatDataAsOf(slice, new Date())}
    </time>
  );
}

interface ScreenStateProps<Data> {
  /** Fresh or restored from the cache; undefined means there never were data. */
  data: Data | undefined;
  /** The last load's failure, or null. */
  error: unknown;
  /** What is loaded, as it reads after "Не удалось загрузить: " (and after "Загружаем "). */
  subject: string;
  /** By default a bare array or a list answer without items is empty. */
  isEmpty?: (data: Data) => boolean;
  /** The skeleton; a table's shape by default. */
  loading?: ReactNode;
  /** The empty state, built with EmptyState. */
  empty: ReactNode;
  onRetry: () => void;
  /**
   * The slice time for the freshness label; taken from a list answer's `generated_at` when not given. Pass null
   * when the screen shows the label elsewhere (in its header).
   */
  generatedAt?: string | null;
  children: (data: Data) => ReactNode;
}

/** The one block that chooses among loading, empty, error and data for everything a screen loads. */
export function ScreenState<Data>({
  data,
  error,
  subject,
  isEmpty = listIsEmpty,
  loading,
  empty,
  onRetry,
  generatedAt,
  children,
}: ScreenStateProps<Data>) {
  const failed = error !== null && error !== undefined;
  const state = chooseScreenState(data !== undefined, data !== undefined && isEmpty(data), failed);

  if (state === 'loading') {
    return (
      <div className="screen-state screen-state--loading" role="status" aria-busy="true">
        <span className="visually-hidden">Загружаем {subject}…</span>
        {loading ?? <GridSkeleton />}
      </div>
    );
  }
  if (state === 'error' || data === undefined) {
    return <ErrorState subject={subject} error={error} onRetry={onRetry} />;
  }
  const slice = generatedAt === undefined ? generatedAtOf(data) : generatedAt;
  return (
    <div className="screen-state">
      {slice !== null && <FreshnessLabel generatedAt={slice} />}
      {state === 'empty' ? empty : children(data)}
    </div>
  );
}
