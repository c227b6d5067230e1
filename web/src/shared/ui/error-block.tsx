import { CircleExclamationPoint } from 'lucide-react';
import type { ReactNode } from 'react';

import type { ErrorEnvelope } from '@/shared/api/wire';

import './states.css';

interface ErrorBlockProps {
  envelope: ErrorEnvelope;
  /** Lines after the envelope's own, such as field messages a form has no input for. */
  extra?: readonly string[];
  /** A way forward: a button that tries again. */
  children?: ReactNode;
}

/**
 * A failure shown in place, next to the form or the thing that failed: the message, then why, then what to do.
 * Failures are never toasts; the person must be able to read this while fixing it.
 */
export function ErrorBlock({ envelope, extra = [], children }: ErrorBlockProps) {
  return (
    <div className="error-block" role="alert">
      <CircleExclamationPoint className="error-block__icon" aria-hidden="true" />
      <div className="error-block__text">
        <p className="error-block__message">{envelope.message}</p>
        {envelope.hint !== undefined && envelope.hint !== '' && (
          <p className="error-block__line">{envelope.hint}</p>
        )}
        {extra.map((line) => (
          <p key={line} className="error-block__line">
            {line}
          </p>
        ))}
        {envelope.next_action !== undefined && envelope.next_action !== '' && (
          <p className="error-block__line">{envelope.next_action}</p>
        )}
        {children !== undefined && <div className="error-block__actions">{children}</div>}
      </div>
    </div>
  );
}
