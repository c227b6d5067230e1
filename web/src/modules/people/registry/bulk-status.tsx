import { useCallback, useState } from 'react';

import { useCommand, type Command } from '@/shared/commands/use-command';
import { CommandLine } from '@/shared/commands/command-line';
import { FormError } from '@/shared/forms/form-error';
import { NO_VALUE, SelectField, type SelectOption } from '@/shared/forms/select-field';
import { TextField } from '@/shared/forms/text-field';
import { bulkStatus } from '@/shared/people/commands';
import { EMPLOYEE_STATUSES, PERSON_FORMS, statusTitle } from '@/shared/people/dictionaries';
import type { BulkResult, BulkStatusIn } from '@/shared/people/types';
import { countLabel } from '@/shared/text/plural';
import { Button } from '@/shared/ui/button';
import { Note } from '@/shared/ui/note';

import { resultWords } from '../model/rules';

import '../people.css';

export const BULK_BUSY = 'Пачка уже уехала на сервер, ждём ответ. Второй раз не отправляем.';
export const BULK_NO_STATUS = 'Сначала выберите статус — иначе непонятно, на какой менять.';

type BatchStatus = BulkStatusIn['status'];

// Firing is a procedure of its own, with a date and a reason, and is never done in a batch.
const BATCH_STATUSES: readonly BatchStatus[] = EMPLOYEE_STATUSES.filter(
  (status): status is BatchStatus => status !== 'fired',
);
const STATUS_OPTIONS: readonly SelectOption[] = BATCH_STATUSES.map((status) => ({
  value: status,
  label: statusTitle(status),
}));

function batchStatus(value: string): BatchStatus | null {
  return (BATCH_STATUSES as readonly string[]).includes(value) ? (value as BatchStatus) : null;
}

export interface BulkStatusForm {
  status: string;
  setStatus: (value: string) => void;
  basis: string;
  setBasis: (value: string) => void;
  /** Why the press sent nothing, tied to the status field. */
  problem: string | null;
  command: Command<BulkStatusIn, BulkResult>;
  /** Sends the batch for these people, once: a press while it is on its way sends nothing. */
  send: (employeeIds: readonly string[]) => void;
}

/**
 * The batch status change. It lives as long as the registry list, not as long as the bar: the bar disappears
 * the moment the selection is cleared, and a batch still on its way must keep its single flight and its answer.
 */
export function useBulkStatusForm(onDone: (result: BulkResult) => void): BulkStatusForm {
  const [status, setStatusValue] = useState(NO_VALUE);
  const [basis, setBasis] = useState('');
  const [problem, setProblem] = useState<string | null>(null);

  const onSuccess = useCallback(
    (result: BulkResult) => {
      setStatusValue(NO_VALUE);
      setBasis('');
      onDone(result);
    },
    [onDone],
  );
  const command = useCommand(bulkStatus, { busyText: BULK_BUSY, onSuccess });

  const setStatus = useCallback((value: string) => {
    setStatusValue(value);
    setProblem(null);
  }, []);

  const send = (employeeIds: readonly string[]) => {
    const chosen = batchStatus(status);
    if (chosen === null) {
      setProblem(BULK_NO_STATUS);
      return;
    }
    setProblem(null);
    const trimmed = basis.trim();
    void command.submit({
      employee_ids: [...employeeIds],
      status: chosen,
      basis: trimmed === '' ? null : trimmed,
    });
  };

  return { status, setStatus, basis, setBasis, problem, command, send };
}

interface BulkStatusBarProps {
  selected: readonly string[];
  form: BulkStatusForm;
  onClearSelection: () => void;
  /** Hands the ticked people to the staffing wizard. */
  onStaff: () => void;
}

/** The footer of the registry while rows are ticked: a new status for all of them, or a post. */
export function BulkStatusBar({ selected, form, onClearSelection, onStaff }: BulkStatusBarProps) {
  const { command } = form;
  return (
    <div className="people-bulk" role="group" aria-label="Действия с выделенными">
      <div className="people-bulk__line">
        <span className="people-bulk__count">Выделено {countLabel(selected.length, PERSON_FORMS)}</span>
        <button type="button" className="people-link-button" onClick={onClearSelection}>
          Снять выделение
        </button>
      </div>
      <div className="people-bulk__fields">
        <SelectField
          id="people-bulk-status"
          label="Новый статус"
          value={form.status}
          onChange={form.setStatus}
          options={STATUS_OPTIONS}
          placeholder="Выберите статус"
          error={form.problem}
        />
        <TextField
          id="people-bulk-basis"
          label="Основание"
          value={form.basis}
          onChange={form.setBasis}
          placeholder="Приказ, заявление"
          hint="Попадёт в историю статусов"
        />
      </div>
      <div className="people-bulk__actions">
        <Button
          variant="primary"
          compact
          aria-busy={command.pending}
          onClick={() => {
            form.send(selected);
          }}
        >
          {command.pending ? 'Меняем статус…' : 'Сменить статус пачкой'}
        </Button>
        <Button compact onClick={onStaff}>
          Поставить на объект
        </Button>
      </div>
      <CommandLine command={command} />
      <FormError failure={command.failure} />
    </div>
  );
}

/** The sentence of a finished batch, where the bar stood: a success, or a warning when rows were skipped. */
export function BatchResultNote({ result }: { result: BulkResult }) {
  const words = resultWords(result);
  return (
    <Note tone={words.tone} large role="status" className="people-bulk-result">
      {words.text}
    </Note>
  );
}
