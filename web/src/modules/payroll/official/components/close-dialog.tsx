import { Lock } from 'lucide-react';

import type { Command } from '@/shared/commands/use-command';
import type { ClosePeriodInput } from '@/shared/official/commands';
import {
  CLOSE_BLOCKED,
  CLOSE_BLOCKED_WHY,
  CLOSE_CONSEQUENCE,
  CLOSE_PREVIEW_LOADING,
  CLOSED_CARRIED_NOTE,
  closedOutcome,
  closeFigures,
  closeTitle,
  goToPeriodLabel,
} from '@/shared/official/texts';
import type { ClosePreviewOut, CloseOut } from '@/shared/official/types';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { ModalDialog, ModalDialogDismiss } from '@/shared/ui/modal-dialog';

interface CloseDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  preview: ClosePreviewOut | undefined;
  command: Command<ClosePeriodInput, CloseOut>;
  /** The answer of closing: the dialog keeps it until "Закрыть окно". */
  outcome: CloseOut | null;
  onClose: () => void;
  onReview: () => void;
  onGoTo: (periodId: string) => void;
}

/**
 * Closing states in figures what will move where, before the press and after it: the most expensive action of
 * the month never ends as a window that silently disappears.
 */
export function CloseDialog(props: CloseDialogProps) {
  const { open, onOpenChange, title, preview, command, outcome, onClose, onReview, onGoTo } = props;
  const blocked = preview !== undefined && preview.blockers.length > 0;

  let footer;
  if (outcome !== null) {
    footer = (
      <ModalDialogDismiss>
        <Button>Закрыть окно</Button>
      </ModalDialogDismiss>
    );
  } else if (blocked) {
    footer = (
      <>
        <ModalDialogDismiss>
          <Button>Отмена</Button>
        </ModalDialogDismiss>
        <Button variant="primary" onClick={onReview}>
          Разобрать
        </Button>
      </>
    );
  } else {
    footer = (
      <>
        <ModalDialogDismiss>
          <Button>Отмена</Button>
        </ModalDialogDismiss>
        <Button variant="primary" aria-busy={command.pending} onClick={onClose}>
          {command.pending ? 'Закрываем…' : 'Закрыть период'}
        </Button>
      </>
    );
  }

  return (
    <ModalDialog
      open={open}
      onOpenChange={onOpenChange}
      icon={Lock}
      title={closeTitle(title)}
      footer={footer}
    >
      <div className="official-dialog">
        {outcome !== null ? (
          <>
            <p>{closedOutcome(outcome)}</p>
            <p>{CLOSED_CARRIED_NOTE}</p>
            <Button
              onClick={() => {
                onGoTo(outcome.next_period_id);
              }}
            >
              {goToPeriodLabel(outcome.next_period_title)}
            </Button>
          </>
        ) : preview === undefined ? (
          <p>{CLOSE_PREVIEW_LOADING}</p>
        ) : blocked ? (
          <>
            <p>{CLOSE_BLOCKED}</p>
            <ul className="official-dialog__list">
              {preview.blockers.map((blocker) => (
                <li key={blocker}>{blocker}</li>
              ))}
            </ul>
            <p>{CLOSE_BLOCKED_WHY}</p>
          </>
        ) : (
          <Figures preview={preview} />
        )}
        {/* A failure stays inside the dialog, where the person decided. */}
        {outcome === null && command.failure !== null && <ErrorBlock envelope={command.failure} />}
      </div>
    </ModalDialog>
  );
}

function Figures({ preview }: { preview: ClosePreviewOut }) {
  const figures = closeFigures(preview);
  return (
    <>
      <p>{figures.rows}</p>
      <p>{figures.carry}</p>
      {figures.refused !== null && <p>{figures.refused}</p>}
      {figures.overpaid !== null && <p className="official-dialog__warning">{figures.overpaid}</p>}
      <p>{CLOSE_CONSEQUENCE}</p>
    </>
  );
}
