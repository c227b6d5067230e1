import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';

import { issueCommand } from '@/shared/accountable/commands';
import { personQuery } from '@/shared/accountable/queries';
import type { CashMethod } from '@/shared/accountable/types';
import { useSession } from '@/shared/auth/use-session';
import { useCommand } from '@/shared/commands/use-command';
import { MoneyField } from '@/shared/forms/number-field';
import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { TextField } from '@/shared/forms/text-field';
import { useLegalEntities } from '@/shared/org/queries';
import { can } from '@/shared/rbac/permissions';

import { entityOptions } from '../entity-options';
import { issueSuccessNote, issueToLine, PANEL_REFUSALS } from '../model/card';
import { isCashMethod, METHOD_OPTIONS } from './cash-methods';
import { PanelFrame } from './panel-frame';
import { sentKopecks, useCashAmount } from './use-cash-amount';
import { usePanelNote } from './use-panel-note';

export const ISSUE_RIGHT = 'core.accountable.issue';

/**
 * "Оформить выдачу". The panel stays open after a success: the new balance and the threshold warning are what
 * the finance department came for, and the next issue is often to the same person. The command holds one
 * idempotency key from the moment the panel opens until a success, so a double press or a retry after a lost
 * answer posts once; after a success it takes a fresh key, since the next issue is another issue.
 */
export function IssuePanel({ personId, onClose }: { personId: string; onClose: () => void }) {
  const { permissions } = useSession();
  const person = useQuery(personQuery(personId));
  const entities = useLegalEntities();
  const amount = useCashAmount('issue');
  const [method, setMethod] = useState<CashMethod>('transfer');
  const [entity, setEntity] = useState(NO_VALUE);
  const [purpose, setPurpose] = useState('');
  const [stop, setStop] = useState<string | null>(null);
  const outcome = usePanelNote();

  const issue = useCommand(issueCommand, {
    refusal: can(permissions, ISSUE_RIGHT) ? null : PANEL_REFUSALS.issueRight,
    busyText: PANEL_REFUSALS.issueBusy,
    onSuccess: (answer) => {
      outcome.succeeded(issueSuccessNote(answer));
      amount.clear();
      setPurpose('');
    },
  });

  const send = () => {
    const checked = amount.check();
    const trimmed = purpose.trim();
    void issue.submit(
      {
        accountable_person_id: personId,
        legal_entity_id: entity,
        amount: sentKopecks(checked),
        method,
        purpose: trimmed === '' ? null : trimmed,
      },
      () => {
        if (!checked.ok) {
          amount.refuse(checked.error);
          setStop(null);
          return false;
        }
        if (entity === NO_VALUE) {
          setStop(PANEL_REFUSALS.issueNoEntity);
          return false;
        }
        setStop(null);
        outcome.clear();
        return true;
      },
    );
  };

  return (
    <PanelFrame
      who={issueToLine(person.data)}
      onSend={send}
      command={issue}
      submitLabel="Выдать"
      stop={stop}
      note={outcome.note}
      done={outcome.done}
      onClose={onClose}
    >
      <MoneyField id="money-issue-amount" hint="Рубли, копейки можно через запятую." {...amount.field} />
      <SelectField
        id="money-issue-method"
        label="Как выдали"
        required
        value={method}
        onChange={(value) => {
          if (isCashMethod(value)) setMethod(value);
        }}
        options={METHOD_OPTIONS}
        placeholder="наличными или переводом"
      />
      <SelectField
        id="money-issue-entity"
        label="Юридическое лицо"
        required
        value={entity}
        onChange={(value) => {
          setEntity(value);
          setStop(null);
        }}
        options={entityOptions(entities.data?.items)}
        placeholder="выберите юрлицо"
        pending={entities.isPending}
        failed={entities.data === undefined && entities.isError}
        failedError={entities.error}
        emptyNote="Юридических лиц в справочнике нет. Их заводит администратор в настройках — без юрлица операция не проведётся."
      />
      <TextField
        id="money-issue-purpose"
        label="Назначение"
        value={purpose}
        onChange={setPurpose}
        placeholder="Хозяйственные нужды по объектам Сургута"
        hint="Не обязательно, но без него через месяц никто не вспомнит, за что эти деньги."
      />
    </PanelFrame>
  );
}
