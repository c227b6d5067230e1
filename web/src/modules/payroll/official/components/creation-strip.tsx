import type { Command } from '@/shared/commands/use-command';
import type { CreatePeriodInput } from '@/shared/official/commands';
import { proposedLabel } from '@/shared/official/proposed-period';
import type { OfficialPeriodOut } from '@/shared/official/types';
import type { Period } from '@/shared/time/period';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';

interface CreationStripProps {
  proposal: Period;
  onShift: (months: number) => void;
  command: Command<CreatePeriodInput, OfficialPeriodOut>;
  onCancel: () => void;
}

/** The next period proposed by its start month; the server computes its bounds. */
export function CreationStrip({ proposal, onShift, command, onCancel }: CreationStripProps) {
  return (
    <section className="payroll-strip" aria-label="Заведём период">
      <p className="payroll-strip__text">Заведём период</p>
      <Button
        compact
        onClick={() => {
          onShift(-1);
        }}
      >
        ←
      </Button>
      <span className="official-strip__period">{proposedLabel(proposal)}</span>
      <Button
        compact
        onClick={() => {
          onShift(1);
        }}
      >
        →
      </Button>
      <Button
        variant="primary"
        compact
        aria-busy={command.pending}
        onClick={() => {
          void command.submit({ year: proposal.year, month: proposal.month });
        }}
      >
        {command.pending ? 'Заводим…' : 'Завести'}
      </Button>
      <Button compact onClick={onCancel}>
        Отмена
      </Button>
      {command.line !== null && <p className="official-strip__line">{command.line}</p>}
      {command.failure !== null && <ErrorBlock envelope={command.failure} />}
    </section>
  );
}
