import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { transferCommand } from '@/shared/accountable/commands';
import { personQuery, personsQuery } from '@/shared/accountable/queries';
import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { MoneyField } from '@/shared/forms/number-field';
import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { TextField } from '@/shared/forms/text-field';
import { can } from '@/shared/rbac/permissions';

import { PANEL_REFUSALS, transferFromLine, transferRecipients, transferSuccessNote } from '../model/card';
import { ALL_PERSONS_QUERY } from '../model/route';
import { PanelFrame } from './panel-frame';
import { sentKopecks, useCashAmount } from './use-cash-amount';
import { usePanelNote } from './use-panel-note';

export const TRANSFER_RIGHT = 'core.accountable.transfer';

/**
 * "Передать остаток": the finance department enters a hand-over that already happened (a senior handing the
 * cash to his relief at the end of a shift) on behalf of both sides, so the transfer is confirmed in the same
 * request. The free balance is not checked here: the server refuses an amount above it.
 */
export function TransferPanel({ personId, onClose }: { personId: string; onClose: () => void }) {
  const { permissions } = useSession();
  const person = useQuery(personQuery(personId));
  const everyone = useQuery(personsQuery(ALL_PERSONS_QUERY));
  const [recipient, setRecipient] = useState(NO_VALUE);
  const amount = useCashAmount('transfer');
  const [basis, setBasis] = useState('');
  const [stop, setStop] = useState<string | null>(null);
  const outcome = usePanelNote();

  const transfer = useCommand(transferCommand, {
    refusal: can(permissions, TRANSFER_RIGHT) ? null : PANEL_REFUSALS.transferRight,
    busyText: PANEL_REFUSALS.transferBusy,
    onSuccess: (answer) => {
      outcome.succeeded(transferSuccessNote(answer));
      amount.clear();
    },
  });

  const send = () => {
    const checked = amount.check();
    const trimmed = basis.trim();
    void transfer.submit(
      {
        from_person_id: personId,
        to_person_id: recipient,
        amount: sentKopecks(checked),
        basis: trimmed === '' ? null : trimmed,
        confirm_immediately: true,
      },
      () => {
        if (recipient === NO_VALUE) {
          setStop(PANEL_REFUSALS.transferNoRecipient);
          return false;
        }
        setStop(null);
        if (!checked.ok) {
          amount.refuse(checked.error);
          return false;
        }
        outcome.clear();
        return true;
      },
    );
  };

  return (
    <PanelFrame
      who={transferFromLine(person.data)}
      onSend={send}
      command={transfer}
      submitLabel="Передать"
      stop={stop}
      note={outcome.note}
      done={outcome.done}
      onClose={onClose}
    >
      <SelectField
        id="money-transfer-recipient"
        label="Кому передают"
        required
        value={recipient}
        onChange={(value) => {
          setRecipient(value);
          setStop(null);
        }}
        options={transferRecipients(everyone.data?.items ?? [], personId)}
        placeholder="выберите подотчётное лицо"
        pending={everyone.isPending}
        failed={everyone.data === undefined && everyone.isError}
        failedError={everyone.error}
        emptyNote="Других подотчётных лиц нет: передавать некому. Заведите второе лицо в разделе «Деньги»."
      />
      <MoneyField
        id="money-transfer-amount"
        hint="Больше свободного остатка передать нельзя: иначе сумма уйдёт в минус у одного и задвоится у другого."
        {...amount.field}
      />
      <TextField
        id="money-transfer-basis"
        label="Основание"
        value={basis}
        onChange={setBasis}
        placeholder="закончилась вахта, передал сменщику"
      />
    </PanelFrame>
  );
}
