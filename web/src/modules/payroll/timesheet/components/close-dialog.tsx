import { Lock } from 'lucide-react';

import type { Command } from '@/shared/commands/use-command';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { ModalDialog, ModalDialogDismiss } from '@/shared/ui/modal-dialog';

import type { CloseInput } from '../commands';
import { closeOutcome, closeTitle } from '../model/rules';
import type { GridOut } from '../types';

interface CloseDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  grid: GridOut;
  command: Command<CloseInput, GridOut>;
  onClose: () => void;
}

/** States what closing gives, in figures, rather than asking whether the person is sure. */
export function CloseDialog({ open, onOpenChange, grid, command, onClose }: CloseDialogProps) {
  const outcome = closeOutcome(grid);
  return (
    <ModalDialog
      open={open}
      onOpenChange={onOpenChange}
      icon={Lock}
      title={closeTitle(grid.period)}
      description={outcome.who}
      footer={
        <>
          <ModalDialogDismiss>
            <Button>Отмена</Button>
          </ModalDialogDismiss>
          <Button variant="primary" aria-busy={command.pending} onClick={onClose}>
            {command.pending ? 'Закрываем…' : 'Закрыть период'}
          </Button>
        </>
      }
    >
      <div className="timesheet-close">
        {outcome.figures !== null && <p>{outcome.figures}</p>}
        {outcome.emptyWarning !== null && <p className="timesheet-close__warning">{outcome.emptyWarning}</p>}
        <p>{outcome.consequence}</p>
        {/* A failure stays inside the dialog, where the person decided. */}
        {command.failure !== null && <ErrorBlock envelope={command.failure} />}
      </div>
    </ModalDialog>
  );
}
