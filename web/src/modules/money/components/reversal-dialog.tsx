import { Undo2 } from 'lucide-react';
import { useState } from 'react';

import type { ReversalIn } from '@/shared/accountable/commands';
import type { Kopecks } from '@/shared/api/wire';
import { useCommand, type CommandDef } from '@/shared/commands/use-command';
import { TextArea } from '@/shared/forms/text-field';
import { IrreversibleDialog } from '@/shared/ui/confirm/irreversible-dialog';

import { canSendReversal, REVERSAL_TEXTS, reversalTitle, type ReversibleKind } from '../model/card';

export interface ReversalTarget {
  id: string;
  amount: Kopecks;
}

interface ReversalDialogProps<Answer> {
  kind: ReversibleKind;
  /** The reversal command of this kind of record. */
  command: CommandDef<ReversalIn, Answer>;
  /** The record to cancel; null: the dialog is closed. */
  target: ReversalTarget | null;
  onClose: () => void;
}

/**
 * Cancels a posted record by a reversing entry with a written basis. The record stays in the list, struck
 * through; nothing is erased. The basis is required at the server's length, so the confirm button waits for it.
 */
export function ReversalDialog<Answer>({ kind, command, target, onClose }: ReversalDialogProps<Answer>) {
  const [basis, setBasis] = useState('');
  const reversal = useCommand(command, {
    onSuccess: () => {
      setBasis('');
      onClose();
    },
  });
  const close = () => {
    setBasis('');
    reversal.reset();
    onClose();
  };
  return (
    <IrreversibleDialog
      open={target !== null}
      onOpenChange={(open) => {
        if (!open) close();
      }}
      icon={Undo2}
      title={target === null ? '' : reversalTitle(kind, target.amount)}
      description={REVERSAL_TEXTS.description}
      consequences={[]}
      actLabel={REVERSAL_TEXTS.confirm}
      actingLabel={REVERSAL_TEXTS.confirming}
      dismissLabel={REVERSAL_TEXTS.keep}
      actDisabled={!canSendReversal(basis, reversal.pending)}
      onAct={() => {
        if (target === null) return;
        void reversal.submit({ id: target.id, basis: basis.trim() }, () => canSendReversal(basis, false));
      }}
      command={reversal}
    >
      <TextArea
        id="money-reversal-basis"
        label={REVERSAL_TEXTS.field}
        required
        value={basis}
        onChange={(text) => {
          setBasis(text);
        }}
        placeholder={REVERSAL_TEXTS.placeholder}
        hint={REVERSAL_TEXTS.hint}
        rows={2}
      />
    </IrreversibleDialog>
  );
}
