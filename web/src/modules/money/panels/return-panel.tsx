import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { returnCommand } from '@/shared/accountable/commands';
import { personQuery } from '@/shared/accountable/queries';
import type { CashMethod } from '@/shared/accountable/types';
import { toKopecks } from '@/shared/api/wire';
import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { MoneyField } from '@/shared/forms/number-field';
import { SelectField } from '@/shared/forms/select-field';
import { can } from '@/shared/rbac/permissions';
import { Note, NoteSlot } from '@/shared/ui/note';

import {
  AMOUNT_SUBJECTS,
  PANEL_REFUSALS,
  returnFromLine,
  returnSuccessNote,
  type SuccessNote,
} from '../model/card';
import { checkCashAmount } from '../model/cash-amount';
import { isCashMethod, METHOD_OPTIONS } from './cash-methods';
import { PanelFooter } from './panel-footer';

export const RETURN_RIGHT = 'core.accountable.return';

export const RETURN_EXPLANATION =
  'Возврат — это деньги обратно в кассу. Он уменьшает остаток, но НЕ уменьшает оборот выдач: за месяц человеку выдали столько, сколько выдали, и это факт истории. Отчитаться за трату — другое действие, там нужна заявка с чеком.';

/**
 * "Оформить возврат": money back to the cash desk. A return above the balance is sent as it is: a negative
 * balance means the company owes the person, and the server answers with a warning, not a refusal.
 */
export function ReturnPanel({ personId, onClose }: { personId: string; onClose: () => void }) {
  const { permissions } = useSession();
  const person = useQuery(personQuery(personId));
  const [amount, setAmount] = useState('');
  const [amountError, setAmountError] = useState<string | null>(null);
  const [method, setMethod] = useState<CashMethod>('cash');
  const [note, setNote] = useState<SuccessNote | null>(null);
  const [done, setDone] = useState(false);

  const back = useCommand(returnCommand, {
    refusal: can(permissions, RETURN_RIGHT) ? null : PANEL_REFUSALS.returnRight,
    busyText: PANEL_REFUSALS.returnBusy,
    onSuccess: (answer) => {
      setNote(returnSuccessNote(answer));
      setDone(true);
      setAmount('');
    },
  });

  const send = () => {
    const checked = checkCashAmount('return', amount);
    void back.submit(
      { accountable_person_id: personId, amount: toKopecks(checked.ok ? checked.kopecks : 0), method },
      () => {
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
      <p className="money-panel__who">{returnFromLine(person.data)}</p>
      <Note tone="info">{RETURN_EXPLANATION}</Note>
      <MoneyField
        id="money-return-amount"
        label="Сумма"
        required
        subject={AMOUNT_SUBJECTS.return}
        placeholder="30 000"
        value={amount}
        error={amountError}
        onChange={(text) => {
          setAmount(text);
          setAmountError(null);
        }}
      />
      <SelectField
        id="money-return-method"
        label="Как вернул"
        required
        value={method}
        onChange={(value) => {
          if (isCashMethod(value)) setMethod(value);
        }}
        options={METHOD_OPTIONS}
      />
      <NoteSlot tone={note?.tone ?? 'success'} text={note?.text ?? null} />
      <PanelFooter command={back} submitLabel="Провести возврат" done={done} onClose={onClose} />
    </form>
  );
}
