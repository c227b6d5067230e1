import { useState } from 'react';

import type { Command } from '@/shared/commands/use-command';
import { TextField } from '@/shared/forms/text-field';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';

import type { ReopenInput } from '../commands';
import { closedBadge, NO_REOPEN_RIGHT, reopenBasis } from '../model/rules';
import type { GridOut, PeriodOut } from '../types';

interface ClosedStateProps {
  period: PeriodOut;
  canReopen: boolean;
  command: Command<ReopenInput, GridOut>;
  onReopen: (basis: string) => void;
}

/** A closed month: the badge, and reopening with a basis for the one who may, or whom to ask. */
export function ClosedState({ period, canReopen, command, onReopen }: ClosedStateProps) {
  const [basis, setBasis] = useState('');
  const [error, setError] = useState<string | null>(null);
  return (
    <div className="timesheet-closed">
      <span className="payroll-badge">{closedBadge(period)}</span>
      {canReopen ? (
        <div className="timesheet-reopen">
          <TextField
            id="timesheet-reopen-basis"
            label="Основание переоткрытия"
            value={basis}
            onChange={(value) => {
              setBasis(value);
              setError(null);
            }}
            placeholder="табельщик ошибся в часах по двум людям"
            error={error}
          />
          <Button
            aria-busy={command.pending}
            onClick={() => {
              const checked = reopenBasis(basis);
              if ('refusal' in checked) {
                setError(checked.refusal);
                return;
              }
              onReopen(checked.basis);
            }}
          >
            {command.pending ? 'Переоткрываем…' : 'Переоткрыть'}
          </Button>
          {command.failure !== null && <ErrorBlock envelope={command.failure} />}
        </div>
      ) : (
        <p className="timesheet-closed__who">{NO_REOPEN_RIGHT}</p>
      )}
    </div>
  );
}
