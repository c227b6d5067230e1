import { RotateCcw, TriangleExclamationPoint } from 'lucide-react';

import { describeError } from '@/shared/errors/describe-error';

import { Button } from './button';
import './states.css';

// The retry button below already says this, so a next step that asks for it again is left out.
const RETRY_WORD = 'повторить';

/** Whether an envelope's next step adds anything to the "Повторить" button under it. */
export function nextActionWorthShowing(nextAction: string | undefined): nextAction is string {
  return nextAction !== undefined && nextAction !== '' && !nextAction.toLowerCase().includes(RETRY_WORD);
}

interface ErrorStateProps {
  /** What was being loaded, as it reads after "Не удалось загрузить: ". */
  subject: string;
  /** The failure: an ApiError carries the server's words; anything else is a fault of the client. */
  error: unknown;
  onRetry: () => void;
}

/** A failed load where there are no data to show: what failed, why, what to do, and the way to try again. */
export function ErrorState({ subject, error, onRetry }: ErrorStateProps) {
  const envelope = describeError(error);
  return (
    <div className="error-state" role="alert">
      <span className="state-badge state-badge--error" aria-hidden="true">
        <TriangleExclamationPoint />
      </span>
      <p className="error-state__title">Не удалось загрузить: {subject}</p>
      <p className="error-state__message">{envelope.message}</p>
      {envelope.hint !== undefined && envelope.hint !== '' && (
        <p className="error-state__hint">{envelope.hint}</p>
      )}
      {nextActionWorthShowing(envelope.next_action) && (
        <p className="error-state__next">{envelope.next_action}</p>
      )}
      {/* Small and secondary: retrying is routine, not the screen's main act. */}
      <Button size="small" onClick={onRetry}>
        <RotateCcw aria-hidden="true" />
        Повторить
      </Button>
    </div>
  );
}
