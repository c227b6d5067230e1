import { useId, useState } from 'react';

import type { Command } from '@/shared/commands/use-command';
import { TextArea } from '@/shared/forms/text-field';
import type { ReturnToWorkInput } from '@/shared/payroll/commands';
import { RETURN_TEXTS, returnBasisError } from '@/shared/payroll/texts';
import type { PayrollOut } from '@/shared/payroll/types';
import { Button } from '@/shared/ui/button';

interface ReturnFormProps {
  payrollId: string;
  command: Command<ReturnToWorkInput, PayrollOut>;
  onCancel: () => void;
}

/**
 * "Что именно оказалось неверно?": the basis is checked as the server checks it (ten characters after trimming)
 * before anything is sent, so a too-short one is explained here rather than refused by the server.
 */
export function ReturnForm({ payrollId, command, onCancel }: ReturnFormProps) {
  const [basis, setBasis] = useState('');
  const [error, setError] = useState<string | null>(null);
  const titleId = useId();
  const send = () => {
    void command.submit({ payrollId, basis }, () => {
      const problem = returnBasisError(basis);
      setError(problem);
      return problem === null;
    });
  };
  return (
    <form
      className="approve-bar__return"
      aria-labelledby={titleId}
      onSubmit={(event) => {
        event.preventDefault();
        send();
      }}
    >
      <h3 className="approve-bar__return-title" id={titleId}>
        {RETURN_TEXTS.title}
      </h3>
      <p className="approve-bar__return-text">{RETURN_TEXTS.text}</p>
      <TextArea
        id={`${titleId}-basis`}
        label={RETURN_TEXTS.field}
        required
        rows={2}
        value={basis}
        onChange={(value) => {
          setBasis(value);
          setError(null);
        }}
        placeholder={RETURN_TEXTS.placeholder}
        error={error}
      />
      <div className="approve-bar__return-buttons">
        <Button type="submit" variant="danger-outline" compact aria-busy={command.pending}>
          {command.pending ? RETURN_TEXTS.running : RETURN_TEXTS.button}
        </Button>
        <Button compact onClick={onCancel}>
          {RETURN_TEXTS.cancel}
        </Button>
      </div>
    </form>
  );
}
