import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { returnCommand } from '@/shared/accountable/commands';
import { personQuery } from '@/shared/accountable/queries';
import type { CashMethod } from '@/shared/accountable/types';
import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { MoneyField } from '@/shared/forms/number-field';
import { SelectField } from '@/shared/forms/select-field';
import { can } from '@/shared/rbac/permissions';
import { Note } from '@/shared/ui/note';

import { PANEL_REFUSALS, returnFromLine, returnSuccessNote } from '../model/card';
import { isCashMethod, METHOD_OPTIONS } from './cash-methods';
import { PanelFrame } from './panel-frame';
import { sentKopecks, useCashAmount } from './use-cash-amount';
import { usePanelNote } from './use-panel-note';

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
  const amount = useCashAmount('return');
  const [method, setMethod] = useState<CashMethod>('cash');
  const outcome = usePanelNote();

  const back = useCommand(returnCommand, {
    refusal: can(permissions, RETURN_RIGHT) ? null : PANEL_REFUSALS.returnRight,
    busyText: PANEL_REFUSALS.returnBusy,
    onSuccess: (answer) => {
      outcome.succeeded(returnSuccessNote(answer));
      amount.clear();
    },
  });

  const send = () => {
    const checked = amount.check();
    void back.submit({ accountable_person_id: personId, amount: sentKopecks(checked), method }, () => {
      if (!checked.ok) {
        amount.refuse(checked.error);
        return false;
      }
      outcome.clear();
      return true;
    });
  };

  return (
    <PanelFrame
      who={returnFromLine(person.data)}
      onSend={send}
      command={back}
      submitLabel="Провести возврат"
      note={outcome.note}
      done={outcome.done}
      onClose={onClose}
    >
      <Note tone="info">{RETURN_EXPLANATION}</Note>
      <MoneyField id="money-return-amount" {...amount.field} />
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
    </PanelFrame>
  );
}
