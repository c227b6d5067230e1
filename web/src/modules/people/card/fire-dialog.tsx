import { Lock, UserX } from 'lucide-react';
import { useState } from 'react';

import { useCommand } from '@/shared/commands/use-command';
import { DateField } from '@/shared/forms/date-field';
import { placeFieldErrors } from '@/shared/forms/field-errors';
import { TextArea } from '@/shared/forms/text-field';
import { fireEmployee } from '@/shared/people/commands';
import type { EmployeeOut } from '@/shared/people/types';
import { localIsoDate } from '@/shared/time/local-date';
import { Button } from '@/shared/ui/button';
import { IrreversibleDialog } from '@/shared/ui/confirm/irreversible-dialog';
import { ModalDialog, ModalDialogDismiss } from '@/shared/ui/modal-dialog';

import { fireReasonProblem } from '../model/rules';

import '../people.css';

export const FIRE_DATE_MISSING = 'Укажите дату увольнения: по ней закроются назначения.';

const FIRE_FIELDS = ['fired_at', 'reason'] as const;

interface FireDialogProps {
  employee: Pick<EmployeeOut, 'id' | 'display_name' | 'has_debt' | 'version'>;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Holds "core.employee.edit"; without it the dialog explains who fires people instead. */
  canFire: boolean;
}

/**
 * Firing, a modal dialog since it cannot be undone: live assignments close and debts stay as debts of a fired
 * person. It states these consequences instead of asking whether the person is sure.
 */
export function FireDialog({ canFire, ...props }: FireDialogProps) {
  return canFire ? (
    <FireForm {...props} />
  ) : (
    <FireRefusal open={props.open} onOpenChange={props.onOpenChange} />
  );
}

function FireForm({ employee, open, onOpenChange }: Omit<FireDialogProps, 'canFire'>) {
  // The typed date and reason outlive a closing of the dialog: the person may close it to check something and
  // come back to the same words. They are forgotten only when the firing went through.
  const [firedAt, setFiredAt] = useState(() => localIsoDate());
  const [reason, setReason] = useState('');
  const [reasonMark, setReasonMark] = useState<string | null>(null);
  const [dateMark, setDateMark] = useState<string | null>(null);

  const command = useCommand(fireEmployee, {
    onSuccess: () => {
      setReason('');
      setFiredAt(localIsoDate());
      onOpenChange(false);
    },
  });
  const server = placeFieldErrors(command.failure, FIRE_FIELDS).byField;

  const act = () => {
    void command.submit(
      { id: employee.id, fire: { fired_at: firedAt, reason: reason.trim(), version: employee.version } },
      () => {
        const reasonProblem = fireReasonProblem(reason);
        const dateProblem = firedAt === '' ? FIRE_DATE_MISSING : null;
        setReasonMark(reasonProblem);
        setDateMark(dateProblem);
        return reasonProblem === null && dateProblem === null;
      },
    );
  };

  const changeOpen = (next: boolean) => {
    if (!next) {
      command.reset();
      setReasonMark(null);
      setDateMark(null);
    }
    onOpenChange(next);
  };

  return (
    <IrreversibleDialog
      open={open}
      onOpenChange={changeOpen}
      icon={UserX}
      title="Уволить сотрудника?"
      // The name stands apart from the question: surnames are not declined.
      description={`${employee.display_name}. Действие необратимо: обратной кнопки у увольнения нет.`}
      consequences={[
        'Живые назначения человека закроются, в новые табели он не попадёт.',
        employee.has_debt
          ? 'На человеке есть непогашенный долг: он останется и потребует решения руководства — сам он не спишется.'
          : 'Непогашенных долгов на человеке нет, закрывать после увольнения нечего.',
        'Карточка и вся история остаются: расчётные листы и ведомости не трогаются.',
      ]}
      actLabel="Уволить"
      actingLabel="Увольняем…"
      onAct={act}
      command={command}
    >
      <div className="people-fire__fields">
        <DateField
          id="people-fire-date"
          label="Дата увольнения"
          required
          value={firedAt}
          onChange={(value) => {
            setFiredAt(value);
            setDateMark(null);
          }}
          error={dateMark ?? server.fired_at}
          hint="Последний рабочий день. По нему закроются назначения."
        />
        <TextArea
          id="people-fire-reason"
          label="Причина увольнения"
          required
          value={reason}
          onChange={(value) => {
            setReason(value);
            setReasonMark(null);
          }}
          placeholder="Например: по собственному желанию"
          error={reasonMark ?? server.reason}
          hint="Останется в карточке навсегда и попадёт в историю статусов."
        />
      </div>
    </IrreversibleDialog>
  );
}

function FireRefusal({ open, onOpenChange }: Pick<FireDialogProps, 'open' | 'onOpenChange'>) {
  return (
    <ModalDialog
      open={open}
      onOpenChange={onOpenChange}
      icon={Lock}
      title="Уволить нельзя"
      description="Увольнение выполняют кадры — у них есть отдельное право на это действие."
      footer={
        <ModalDialogDismiss>
          <Button variant="primary" compact wide>
            Понятно
          </Button>
        </ModalDialogDismiss>
      }
    >
      <p className="people-fire__refusal">
        У вашей учётной записи нет права на увольнение, поэтому кнопка ничего не изменит. Попросите
        администратора выдать это право — либо передайте увольнение кадрам.
      </p>
    </ModalDialog>
  );
}
