import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import type { ErrorEnvelope, ListResponse } from '@/shared/api/wire';

import { EmptyState } from './empty-state';
import { chooseScreenState, ScreenState, type ScreenStateKind } from './screen-state';

describe('chooseScreenState', () => {
  it.each<[string, boolean, boolean, boolean, ScreenStateKind]>([
    ['nothing yet, nothing failed', false, false, false, 'loading'],
    ['no data and a failure', false, false, true, 'error'],
    ['rows', true, false, false, 'data'],
    ['a list without rows', true, true, false, 'empty'],
    // Cached data beat a fresh error: a broken connection never wipes a screen.
    ['old rows and a failed refresh', true, false, true, 'data'],
    ['an old empty list and a failed refresh', true, true, true, 'empty'],
  ])('%s → %s', (_, hasData, empty, failed, state) => {
    expect(chooseScreenState(hasData, empty, failed)).toBe(state);
  });
});

interface Person {
  id: string;
  name: string;
}

// A slice taken today, so the label shows the time alone wherever and whenever the test runs.
const SLICE = new Date();
SLICE.setHours(9, 5, 0, 0);
const list = (items: Person[]): ListResponse<Person> => ({
  items,
  total: items.length,
  generated_at: SLICE.toISOString(),
});

const apiError = (envelope: ErrorEnvelope) => new ApiError(envelope, 503);

function People({
  data,
  error,
  onRetry = vi.fn(),
}: {
  data: ListResponse<Person> | undefined;
  error: unknown;
  onRetry?: () => void;
}) {
  return (
    <ScreenState
      data={data}
      error={error}
      subject="список людей"
      onRetry={onRetry}
      empty={<EmptyState title="В реестре пока никого нет" description="Ни один человек ещё не заведён." />}
    >
      {(people) => (
        <ul>
          {people.items.map((person) => (
            <li key={person.id}>{person.name}</li>
          ))}
        </ul>
      )}
    </ScreenState>
  );
}

describe('ScreenState', () => {
  it('keeps old data with their freshness label when the refresh failed, and shows no error', () => {
    render(
      <People
        data={list([{ id: '1', name: 'Иванов Иван' }])}
        error={apiError({ code: 'network_error', message: 'нет связи с сервером' })}
      />,
    );
    expect(screen.getByRole('listitem').textContent).toBe('Иванов Иван');
    expect(screen.getByText('данные на 09:05')).toBeDefined();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows the empty state for a list without rows, not the drawing of the data', () => {
    render(<People data={list([])} error={null} />);
    expect(screen.getByText('В реестре пока никого нет')).toBeDefined();
    expect(screen.queryByRole('list')).toBeNull();
  });

  it('shows a skeleton, announced as loading, only where nothing was ever loaded', () => {
    render(<People data={undefined} error={null} />);
    const status = screen.getByRole('status');
    expect(status.getAttribute('aria-busy')).toBe('true');
    expect(status.textContent).toBe('Загружаем список людей…');
  });

  it('shows what failed, why and what to do, and retries on "Повторить"', async () => {
    const user = userEvent.setup();
    const onRetry = vi.fn();
    render(
      <People
        data={undefined}
        error={apiError({
          code: 'unavailable',
          message: 'Сервер перегружен',
          hint: 'Идёт расчёт ведомостей за месяц.',
          next_action: 'Если не пройдёт за час — сообщите администратору',
        })}
        onRetry={onRetry}
      />,
    );
    const alert = screen.getByRole('alert');
    const lines = [...alert.querySelectorAll('p')].map((line) => line.textContent);
    expect(lines).toEqual([
      'Не удалось загрузить: список людей',
      'Сервер перегружен',
      'Идёт расчёт ведомостей за месяц.',
      'Если не пройдёт за час — сообщите администратору',
    ]);
    await user.click(screen.getByRole('button', { name: 'Повторить' }));
    expect(onRetry).toHaveBeenCalledOnce();
  });

  it.each([
    ['проверьте связь и нажмите «Повторить»', false],
    ['ПОВТОРИТЬ через минуту', false],
    ['обратитесь к администратору', true],
  ])('shows the next step %j: %s', (nextAction, shown) => {
    render(
      <People data={undefined} error={apiError({ code: 'x', message: 'Сбой', next_action: nextAction })} />,
    );
    expect(screen.queryByText(nextAction) !== null).toBe(shown);
  });

  it('calls a fault of the client a fault of the program', () => {
    render(<People data={undefined} error={new TypeError('items is undefined')} />);
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toContain('Сбой в программе');
    expect(alert.textContent).toContain('items is undefined');
  });
});
