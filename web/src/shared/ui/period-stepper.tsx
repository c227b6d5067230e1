import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useId } from 'react';

import { IconButton } from './button';
import './period-stepper.css';

interface PeriodStepperProps {
  /** Above the control, e.g. "Месяц ведомости"; names the group for assistive technology too. */
  caption?: string;
  /** The month on screen, from `formatPeriodTitle`. */
  title: string;
  /** Normally `shiftPeriod` by −1 and +1, written into the screen's address. */
  onPrevious: () => void;
  onNext: () => void;
}

/**
 * The one control for stepping a month on every screen that lives by month. The title box is as wide as the
 * longest title ("Сентябрь 2026") and its digits are tabular, so the arrows stay under the pointer while a person
 * clicks through months.
 */
export function PeriodStepper({ caption, title, onPrevious, onNext }: PeriodStepperProps) {
  const captionId = useId();
  const hasCaption = caption !== undefined && caption !== '';
  return (
    <div className="period-stepper">
      {hasCaption && (
        <span className="period-stepper__caption" id={captionId}>
          {caption}
        </span>
      )}
      <div className="period-stepper__row" role="group" aria-labelledby={hasCaption ? captionId : undefined}>
        <IconButton label="Предыдущий месяц" outlined onClick={onPrevious}>
          <ChevronLeft aria-hidden="true" />
        </IconButton>
        <span className="period-stepper__title" aria-live="polite">
          {title}
        </span>
        <IconButton label="Следующий месяц" outlined onClick={onNext}>
          <ChevronRight aria-hidden="true" />
        </IconButton>
      </div>
    </div>
  );
}
