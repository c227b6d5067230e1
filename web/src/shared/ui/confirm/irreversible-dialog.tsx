import type { LucideIcon } from 'lucide-react';
import { TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';

import type { ErrorEnvelope } from '@/shared/api/wire';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { ModalDialog, ModalDialogDismiss } from '@/shared/ui/modal-dialog';

import './irreversible-dialog.css';

/** The state of the command the dialog sends; a `Command` from useCommand fits as it is. */
export interface DialogCommandState {
  pending: boolean;
  /** The refusal for a missing permission, or the answer to a second press. */
  line: string | null;
  failure: ErrorEnvelope | null;
}

interface IrreversibleDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  icon?: LucideIcon;
  /** The action as a question or a name: "Уволить сотрудника?". */
  title: string;
  /** Whom it is about and that it cannot be undone. */
  description?: ReactNode;
  /** What will happen, in figures where there are any; one line each. */
  consequences: readonly ReactNode[];
  /** The fields the action needs (a date, a reason), under the consequences. */
  children?: ReactNode;
  /** The act button: "Уволить". */
  actLabel: string;
  /** The act button while the request runs: "Увольняем…". */
  actingLabel: string;
  onAct: () => void;
  /**
   * Holds the act button back while the dialog's own input is not complete (a written basis shorter than the
   * server takes). Never for a missing permission: that is answered in words.
   */
  actDisabled?: boolean;
  /** The dismiss button; "Отмена" unless told otherwise. */
  dismissLabel?: string;
  command: DialogCommandState;
}

/**
 * The dialog of an irreversible action (dismissal, erasing a record, turning a candidate into an employee). It
 * states the consequences instead of asking whether the person is sure: "are you sure" is answered yes by habit,
 * a figure is read. It never enters the address.
 *
 * The act button stays pressable at all times: without the permission, or while the request runs, a press is
 * answered by the command's line; a failure is shown here, in the dialog, never as a toast.
 */
export function IrreversibleDialog({
  open,
  onOpenChange,
  icon = TriangleAlert,
  title,
  description,
  consequences,
  children,
  actLabel,
  actingLabel,
  onAct,
  actDisabled = false,
  dismissLabel = 'Отмена',
  command,
}: IrreversibleDialogProps) {
  return (
    <ModalDialog
      open={open}
      onOpenChange={onOpenChange}
      icon={icon}
      tone="danger"
      title={title}
      {...(description === undefined ? {} : { description })}
      footer={
        <>
          <ModalDialogDismiss>
            <Button>{dismissLabel}</Button>
          </ModalDialogDismiss>
          <Button variant="danger" aria-busy={command.pending} disabled={actDisabled} onClick={onAct}>
            {command.pending ? actingLabel : actLabel}
          </Button>
        </>
      }
    >
      <div className="irreversible-dialog__body">
        {consequences.length > 0 && (
          <ul className="irreversible-dialog__consequences">
            {consequences.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        )}
        {children}
        <p className="irreversible-dialog__line" role="status">
          {command.line}
        </p>
        {command.failure !== null && <ErrorBlock envelope={command.failure} />}
      </div>
    </ModalDialog>
  );
}
