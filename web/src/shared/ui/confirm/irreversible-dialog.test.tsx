import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';

import { IrreversibleDialog, type DialogCommandState } from './irreversible-dialog';

function Dismissal({ command, onAct = vi.fn() }: { command: DialogCommandState; onAct?: () => void }) {
  return (
    <IrreversibleDialog
      open
      onOpenChange={vi.fn()}
      title="Уволить сотрудника?"
      description="Петров П. П. Действие необратимо: обратной кнопки у увольнения нет."
      consequences={[
        'Живые назначения человека закроются, в новые табели он не попадёт.',
        'Карточка и вся история остаются: расчётные листы и ведомости не трогаются.',
      ]}
      actLabel="Уволить"
      actingLabel="Увольняем…"
      onAct={onAct}
      command={command}
    />
  );
}

describe('IrreversibleDialog', () => {
  it('states the consequences and acts on press', async () => {
    const user = userEvent.setup();
    const onAct = vi.fn();
    render(<Dismissal command={{ pending: false, line: null, failure: null }} onAct={onAct} />);
    const dialog = screen.getByRole('dialog', { name: 'Уволить сотрудника?' });
    expect(
      within(dialog)
        .getAllByRole('listitem')
        .map((item) => item.textContent),
    ).toEqual([
      'Живые назначения человека закроются, в новые табели он не попадёт.',
      'Карточка и вся история остаются: расчётные листы и ведомости не трогаются.',
    ]);
    await user.click(within(dialog).getByRole('button', { name: 'Уволить' }));
    expect(onAct).toHaveBeenCalledTimes(1);
  });

  it('stays pressable while sending, answers with the command’s line, and shows a failure in place', async () => {
    const user = userEvent.setup();
    const onAct = vi.fn();
    render(
      <Dismissal
        command={{
          pending: true,
          line: 'Запрос уже ушёл, ждём ответ сервера.',
          failure: { code: 'conflict', message: 'Карточку изменили, пока окно было открыто' },
        }}
        onAct={onAct}
      />,
    );
    const act = screen.getByRole('button', { name: 'Увольняем…' });
    expect(act.hasAttribute('disabled')).toBe(false);
    await user.click(act);
    expect(onAct).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('status').textContent).toBe('Запрос уже ушёл, ждём ответ сервера.');
    expect(screen.getByRole('alert').textContent).toContain('Карточку изменили, пока окно было открыто');
  });
});
