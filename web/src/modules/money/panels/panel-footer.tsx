import type { Command } from '@/shared/commands/use-command';
import { CommandLine } from '@/shared/commands/command-line';
import { FormError } from '@/shared/forms/form-error';
import { Button } from '@/shared/ui/button';

interface PanelFooterProps<Input, Answer> {
  command: Command<Input, Answer>;
  /** "Выдать", "Провести возврат", "Передать". */
  submitLabel: string;
  /** After the first success in this panel the second button says the work is done rather than cancelling it. */
  done: boolean;
  onClose: () => void;
}

/**
 * The bottom of an operation panel: the command's own line (a missing right, a request already under way), the
 * server's refusal with its hint and next step, and the two buttons. The submit button is never disabled.
 */
export function PanelFooter<Input, Answer>({
  command,
  submitLabel,
  done,
  onClose,
}: PanelFooterProps<Input, Answer>) {
  return (
    <>
      <CommandLine command={command} />
      <FormError failure={command.failure} />
      <div className="money-panel__buttons">
        <Button type="submit" variant="primary" aria-busy={command.pending}>
          {command.pending ? 'Проводим…' : submitLabel}
        </Button>
        <Button onClick={onClose}>{done ? 'Готово' : 'Отмена'}</Button>
      </div>
    </>
  );
}
