import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { transferCommand } from '@/shared/accountable/commands';
import { personQuery, personsQuery } from '@/shared/accountable/queries';
import { toKopecks } from '@/shared/api/wire';
import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { MoneyField } from '@/shared/forms/number-field';
import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { TextField } from '@/shared/forms/text-field';
import { can } from '@/shared/rbac/permissions';
import { NoteSlot } from '@/shared/ui/note';

import {
  AMOUNT_SUBJECTS,
  PANEL_REFUSALS,
  transferFromLine,
  transferRecipients,
  transferSuccessNote,
  type SuccessNote,
} from '../model/card';
import { checkCashAmount } from '../model/cash-amount';
import { ALL_PERSONS_QUERY } from '../model/route';
import { PanelFooter } from './panel-footer';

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
  const [amount, setAmount] = useState('');
  const [amountError, setAmountError] = useState<string | null>(null);
  const [basis, setBasis] = useState('');
  const [stop, setStop] = useState<string | null>(null);
  const [note, setNote] = useState<SuccessNote | null>(null);
  const [done, setDone] = useState(false);

  const transfer = useCommand(transferCommand, {
    refusal: can(permissions, TRANSFER_RIGHT) ? null : PANEL_REFUSALS.transferRight,
    busyText: PANEL_REFUSALS.transferBusy,
    onSuccess: (answer) => {
      setNote(transferSuccessNote(answer));
      setDone(true);
      setAmount('');
    },
  });

  const send = () => {
    const checked = checkCashAmount('transfer', amount);
    const trimmed = basis.trim();
    void transfer.submit(
      {
        from_person_id: personId,
        to_person_id: recipient,
        amount: toKopecks(checked.ok ? checked.kopecks : 0),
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
          setAmountError(checked.error);
          return false;
        }
        setNote(null);
        return true;
      },
    );
  };

  return (
    <form
      className="money-panel"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        send();
      }}
    >
      <p className="money-panel__who">{transferFromLine(person.data)}</p>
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
        label="Сумма"
        required
        subject={AMOUNT_SUBJECTS.transfer}
        placeholder="30 000"
        hint="Больше свободного остатка передать нельзя: иначе сумма уйдёт в минус у одного и задвоится у другого."
        value={amount}
        error={amountError}
        onChange={(text) => {
          setAmount(text);
          setAmountError(null);
        }}
      />
      <TextField
        id="money-transfer-basis"
        label="Основание"
        value={basis}
        onChange={setBasis}
        placeholder="закончилась вахта, передал сменщику"
      />
      <NoteSlot tone="warning" text={stop} />
      <NoteSlot tone={note?.tone ?? 'success'} text={note?.text ?? null} />
      <PanelFooter command={transfer} submitLabel="Передать" done={done} onClose={onClose} />
    </form>
  );
}
