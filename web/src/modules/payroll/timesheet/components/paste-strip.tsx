import type { PastePlan } from '@/shared/grid/types';
import { Button } from '@/shared/ui/button';

import type { GridRowOut } from '../types';

interface PasteStripProps {
  plan: PastePlan<GridRowOut>;
  onApply: () => void;
  onCancel: () => void;
}

/** What a paste would write, with its refusals on the left, before anything is sent. */
export function PasteStrip({ plan, onApply, onCancel }: PasteStripProps) {
  return (
    <section className="timesheet-strip" aria-label="Вставка из буфера">
      <p className="timesheet-strip__text">{plan.summary}</p>
      <div className="timesheet-strip__buttons">
        <Button variant="primary" compact onClick={onApply}>
          Применить
        </Button>
        <Button compact onClick={onCancel}>
          Отменить
        </Button>
      </div>
    </section>
  );
}
