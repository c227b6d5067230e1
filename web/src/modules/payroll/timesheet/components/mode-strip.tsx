import { Button } from '@/shared/ui/button';

import { eraseWarning } from '../model/rules';
import type { EntryMode } from '../types';

export const MODE_TITLES: Readonly<Record<EntryMode, string>> = {
  month_total: 'Итог за месяц',
  by_shift: 'По сменам',
};

const MODES: readonly EntryMode[] = ['month_total', 'by_shift'];

interface ModeSwitchProps {
  mode: EntryMode;
  onChoose: (mode: EntryMode) => void;
}

/** The two ways a month is kept. Choosing the other one asks first, with what it would erase. */
export function ModeSwitch({ mode, onChoose }: ModeSwitchProps) {
  return (
    <div className="timesheet-mode">
      <div className="timesheet-mode__options" role="radiogroup" aria-label="Способ ведения табеля">
        {MODES.map((each) => (
          <button
            key={each}
            type="button"
            role="radio"
            aria-checked={each === mode}
            className={`timesheet-mode__option${each === mode ? ' timesheet-mode__option--current' : ''}`}
            onClick={() => {
              if (each !== mode) onChoose(each);
            }}
          >
            {MODE_TITLES[each]}
          </button>
        ))}
      </div>
      {/* The place of the first-time hint "способ-табеля": the hint layer anchors its bubble to this element
          once hints exist; until then it is an empty mark that takes no room. */}
      <span className="timesheet-mode__hint" data-hint-lesson="способ-табеля" />
    </div>
  );
}

interface ModeConfirmProps {
  target: EntryMode;
  erased: number;
  pending: boolean;
  onSwitch: () => void;
  onKeep: () => void;
}

/** What the switch erases, stated in a figure, and the two answers. */
export function ModeConfirm({ target, erased, pending, onSwitch, onKeep }: ModeConfirmProps) {
  return (
    <section className="payroll-strip payroll-strip--warning" aria-label="Смена способа ведения табеля">
      <p className="payroll-strip__text">{eraseWarning(target, erased)}</p>
      <div className="payroll-strip__buttons">
        <Button variant="primary" compact aria-busy={pending} onClick={onSwitch}>
          {pending ? 'Переключаем…' : 'Переключить'}
        </Button>
        <Button compact onClick={onKeep}>
          Оставить как есть
        </Button>
      </div>
    </section>
  );
}
