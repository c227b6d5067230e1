import type { PastePlan } from '@/shared/grid/types';
import { Button } from '@/shared/ui/button';

interface PasteStripProps<Row> {
  plan: PastePlan<Row>;
  onApply: () => void;
  onCancel: () => void;
}

/** What a paste would write, with its refusals on the left, before anything is sent. */
export function PasteStrip<Row>({ plan, onApply, onCancel }: PasteStripProps<Row>) {
  return (
    <section className="payroll-strip" aria-label="Вставка из буфера">
      <p className="payroll-strip__text">{plan.summary}</p>
      <div className="payroll-strip__buttons">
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
