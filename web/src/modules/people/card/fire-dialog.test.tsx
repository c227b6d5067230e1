import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it, vi } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import { fireEmployee } from '@/shared/people/commands';
import type { EmployeeOut } from '@/shared/people/types';
import { localIsoDate } from '@/shared/time/local-date';

import { FireDialog } from './fire-dialog';

const PETROV = { id: 'e-5', display_name: 'Петров Пётр Петрович', has_debt: true, version: 4 };

function Card({ canFire = true }: { canFire?: boolean }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button
        type="button"
        onClick={() => {
          setOpen(true);
        }}
      >
        Уволить
      </button>
      <FireDialog employee={PETROV} open={open} onOpenChange={setOpen} canFire={canFire} />
    </>
  );
}

function draw(canFire = true) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidate = vi.spyOn(client, 'invalidateQueries');
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <Card canFire={canFire} />
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return { invalidate };
}

const dialog = () => screen.getByRole('dialog', { name: 'Уволить сотрудника?' });
const reasonField = () => within(dialog()).getByRole('textbox', { name: /Причина увольнения/ });
const REASON_NEEDED =
  'Причина обязательна: без неё запись об увольнении не сохранится, а через полгода никто не вспомнит, почему человек ушёл.';

describe('the firing dialog', { timeout: 20_000 }, () => {
  it('states the consequences for a person with a debt, with today as the default date', () => {
    draw();
    expect(
      within(dialog()).getByText(
        'Петров Пётр Петрович. Действие необратимо: обратной кнопки у увольнения нет.',
      ),
    ).toBeDefined();
    expect(
      within(dialog())
        .getAllByRole('listitem')
        .map((item) => item.textContent),
    ).toEqual([
      'Живые назначения человека закроются, в новые табели он не попадёт.',
      'На человеке есть непогашенный долг: он останется и потребует решения руководства — сам он не спишется.',
      'Карточка и вся история остаются: расчётные листы и ведомости не трогаются.',
    ]);
    const [year, month, day] = localIsoDate(new Date()).split('-');
    expect(within(dialog()).getByRole<HTMLInputElement>('textbox', { name: /Дата увольнения/ }).value).toBe(
      `${day ?? ''}.${month ?? ''}.${year ?? ''}`,
    );
  });

  it('a blank reason stops the send and marks the field', async () => {
    const user = userEvent.setup();
    const send = vi.spyOn(fireEmployee, 'send');
    draw();
    await user.type(reasonField(), '   ');
    await user.click(within(dialog()).getByRole('button', { name: 'Уволить' }));
    expect(within(dialog()).getByText(REASON_NEEDED)).toBeDefined();
    expect(send).not.toHaveBeenCalled();
  });

  it('a double press sends once; a retry after a failure goes with the same key and closes on success', async () => {
    const user = userEvent.setup();
    let fail: (error: unknown) => void = () => undefined;
    const send = vi.spyOn(fireEmployee, 'send').mockImplementationOnce(
      () =>
        new Promise<EmployeeOut>((_resolve, reject) => {
          fail = reject;
        }),
    );
    draw();
    await user.type(reasonField(), '  по собственному желанию ');
    await user.click(within(dialog()).getByRole('button', { name: 'Уволить' }));
    await user.click(within(dialog()).getByRole('button', { name: 'Увольняем…' }));
    expect(send).toHaveBeenCalledTimes(1);
    expect(within(dialog()).getByText('Запрос уже ушёл, ждём ответ сервера.')).toBeDefined();
    const [input, key] = send.mock.calls[0] ?? [];
    expect(input).toEqual({
      id: 'e-5',
      fire: { fired_at: localIsoDate(new Date()), reason: 'по собственному желанию', version: 4 },
    });

    fail(
      new ApiError(
        { code: 'version_conflict', message: 'Карточку уже изменили', next_action: 'обновите карточку' },
        409,
      ),
    );
    expect(await within(dialog()).findByText('Карточку уже изменили')).toBeDefined();

    send.mockResolvedValueOnce({ ...PETROV, status: 'fired' } as EmployeeOut);
    await user.click(within(dialog()).getByRole('button', { name: 'Уволить' }));
    expect(send).toHaveBeenCalledTimes(2);
    expect(send.mock.calls[1]?.[1]).toBe(key);
    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
  });

  it('closing forgets the error and the mark but keeps the typed words for the next opening', async () => {
    const user = userEvent.setup();
    vi.spyOn(fireEmployee, 'send').mockRejectedValueOnce(
      new ApiError(
        { code: 'invalid', message: 'Проверьте поля', fields: { fired_at: 'Дата раньше приёма' } },
        422,
      ),
    );
    draw();
    await user.type(reasonField(), 'перевод');
    await user.click(within(dialog()).getByRole('button', { name: 'Уволить' }));
    expect(await within(dialog()).findByText('Дата раньше приёма')).toBeDefined();

    await user.click(within(dialog()).getByRole('button', { name: 'Отмена' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Уволить' }));
    expect(reasonField()).toHaveProperty('value', 'перевод');
    expect(within(dialog()).queryByText('Проверьте поля')).toBeNull();
    expect(within(dialog()).queryByText('Дата раньше приёма')).toBeNull();
  });

  it('on success the people and the directory are marked stale', async () => {
    const user = userEvent.setup();
    vi.spyOn(fireEmployee, 'send').mockResolvedValueOnce({ ...PETROV, status: 'fired' } as EmployeeOut);
    const { invalidate } = draw();
    await user.type(reasonField(), 'по соглашению сторон');
    await user.click(within(dialog()).getByRole('button', { name: 'Уволить' }));
    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
    const stale = invalidate.mock.calls.flatMap(([filters]) => {
      const predicate = filters?.predicate;
      return [
        ['people', 'employee', 'e-5'],
        ['org', 'sites', {}],
        ['money', 'issues'],
      ].filter((queryKey) => predicate?.({ queryKey } as never) === true);
    });
    expect(stale).toEqual([
      ['people', 'employee', 'e-5'],
      ['org', 'sites', {}],
    ]);
  });

  it('without the right it says who fires people and sends nothing', async () => {
    const user = userEvent.setup();
    const send = vi.spyOn(fireEmployee, 'send');
    draw(false);
    const refusal = screen.getByRole('dialog', { name: 'Уволить нельзя' });
    expect(
      within(refusal).getByText('Увольнение выполняют кадры — у них есть отдельное право на это действие.'),
    ).toBeDefined();
    await user.click(within(refusal).getByRole('button', { name: 'Понятно' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(send).not.toHaveBeenCalled();
  });
});
