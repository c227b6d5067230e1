import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { UserX } from 'lucide-react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';

import { ModalDialog, ModalDialogDismiss } from './modal-dialog';

type User = ReturnType<typeof userEvent.setup>;

function Dismissal({ onAct = vi.fn() }: { onAct?: () => void }) {
  const [open, setOpen] = useState(false);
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
      <ModalDialog
        open={open}
        onOpenChange={setOpen}
        icon={UserX}
        tone="danger"
        title="Уволить Иванова И. И.?"
        description="Долг 12 500,00 ₽ останется за человеком и уйдёт в реестр долгов."
        footer={
          <>
            <ModalDialogDismiss>
              <button type="button">Отмена</button>
            </ModalDialogDismiss>
            <button type="button" onClick={onAct}>
              Уволить с 31.08.2026
            </button>
          </>
        }
      />
    </>
  );
}

describe('ModalDialog', () => {
  it('is named by its title, described by its consequences, and keeps focus inside', async () => {
    const user = userEvent.setup();
    render(<Dismissal />);
    await user.click(screen.getByRole('button', { name: 'Уволить' }));

    const dialog = screen.getByRole('dialog', { name: 'Уволить Иванова И. И.?' });
    expect(screen.getByText(/Долг 12 500,00/).id).toBe(dialog.getAttribute('aria-describedby'));
    expect(dialog.contains(document.activeElement)).toBe(true);
    for (let step = 0; step < 5; step += 1) {
      await user.tab();
      expect(dialog.contains(document.activeElement)).toBe(true);
    }
  });

  it.each([
    ['Esc', async (user: User) => user.keyboard('{Escape}')],
    ['the cross', async (user: User) => user.click(screen.getByRole('button', { name: 'Закрыть' }))],
    [
      'a click on the dimmed layer',
      async (user: User) => {
        const layer = document.querySelector('.modal-dialog__layer');
        if (layer !== null) await user.click(layer);
      },
    ],
    ['the dismiss button', async (user: User) => user.click(screen.getByRole('button', { name: 'Отмена' }))],
  ])('closes on %s and gives focus back to what opened it', async (_, close) => {
    const user = userEvent.setup();
    render(<Dismissal />);
    const opener = screen.getByRole('button', { name: 'Уволить' });
    await user.click(opener);

    await close(user);
    expect(screen.queryByRole('dialog')).toBeNull();
    // Focus goes back once the dialog has left the page, a moment after it closed.
    await waitFor(() => {
      expect(document.activeElement).toBe(opener);
    });
  });
});
