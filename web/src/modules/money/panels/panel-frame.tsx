import type { ReactNode } from 'react';

import { CommandLine } from '@/shared/commands/command-line';
import type { Command } from '@/shared/commands/use-command';
import { FormError } from '@/shared/forms/form-error';
import { Button } from '@/shared/ui/button';
import { NoteSlot } from '@/shared/ui/note';

import type { SuccessNote } from '../model/card';

interface PanelFrameProps<Input, Answer> {
  /** The line naming whose money it is: "Выдача: …", "Возврат от: …", "Передаёт: …". */
  who: string;
  /** Runs on the submit button and on Enter; the form never posts itself. */
  onSend: () => void;
  command: Command<Input, Answer>;
  /** "Выдать", "Провести возврат", "Передать". */
  submitLabel: string;
  /** The panel's own stop before sending (a missing choice); a panel without such a stop leaves it out. */
  stop?: string | null;
  /** What the last success did, from usePanelNote. */
  note: SuccessNote | null;
  /** After the first success in this panel the second button says the work is done rather than cancelling it. */
  done: boolean;
  onClose: () => void;
  /** The panel's fields, between the who line and the notes. */
  children: ReactNode;
}

/**
 * The frame of a cash operation panel: the who line, the fields, the stop and success notes, the command's own
 * line (a missing right, a request already under way), the server's refusal with its hint and next step, and
 * the two buttons. The submit button is never disabled.
 */
export function PanelFrame<Input, Answer>({
  who,
  onSend,
  command,
  submitLabel,
  stop,
  note,
  done,
  onClose,
  children,
}: PanelFrameProps<Input, Answer>) {
  return (
    <form
      className="money-panel"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        onSend();
      }}
    >
      <p className="money-panel__who">{who}</p>
      {children}
      {stop !== undefined && <NoteSlot tone="warning" text={stop} />}
      <NoteSlot tone={note?.tone ?? 'success'} text={note?.text ?? null} />
      <CommandLine command={command} />
      <FormError failure={command.failure} />
      <div className="money-panel__buttons">
        <Button type="submit" variant="primary" aria-busy={command.pending}>
          {command.pending ? 'Проводим…' : submitLabel}
        </Button>
        <Button onClick={onClose}>{done ? 'Готово' : 'Отмена'}</Button>
      </div>
    </form>
  );
}
