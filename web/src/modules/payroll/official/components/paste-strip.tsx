import type { PastePlan } from '@/shared/grid/types';
import type { OfficialRowOut } from '@/shared/official/types';
import { Button } from '@/shared/ui/button';

interface PasteStripProps {
  plan: PastePlan<OfficialRowOut>;
  onApply: () => void;
  onCancel: () => void;
}

/** What a paste would write, with its refusals, before anything is sent. */
export function PasteStrip({ plan, onApply, onCancel }: PasteStripProps) {
  return (
    <section className="official-strip" aria-label="Вставка из буфера">
      <p className="official-strip__text">{plan.summary}</p>
      <div className="official-strip__buttons">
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
