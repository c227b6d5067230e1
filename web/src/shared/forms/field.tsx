import { CircleExclamationPoint } from 'lucide-react';
import type { ReactNode } from 'react';

import './forms.css';

// The grammar every field shares: the label above (with the required mark), the control, and under it either
// the error or the hint, never both. An error is always words: a red frame alone tells nobody what to fix.

export interface FieldProps {
  /** Links the label to the control; also the prefix of the message's id. */
  id: string;
  label: string;
  required?: boolean | undefined;
  /** What is wrong and how to put it right. */
  error?: string | null | undefined;
  /** Shown only while there is no error. */
  hint?: ReactNode;
}

function hasError(error: string | null | undefined): error is string {
  return error !== undefined && error !== null && error !== '';
}

/** The attributes that tie a control to its label's field: invalid state, required state and the message. */
export function controlAria({ id, required, error, hint }: FieldProps): {
  'aria-invalid': boolean;
  'aria-required': boolean | undefined;
  'aria-describedby': string | undefined;
} {
  const describedBy = hasError(error)
    ? `${id}-error`
    : hint !== undefined && hint !== null
      ? `${id}-hint`
      : undefined;
  return {
    'aria-invalid': hasError(error),
    'aria-required': required === true ? true : undefined,
    'aria-describedby': describedBy,
  };
}

/** The error or, failing that, the hint under a control, with the id the control points at. */
export function FieldMessage({ id, error, hint }: Pick<FieldProps, 'id' | 'error' | 'hint'>) {
  if (hasError(error)) {
    return (
      <p className="field__error" id={`${id}-error`}>
        <CircleExclamationPoint aria-hidden="true" />
        <span>{error}</span>
      </p>
    );
  }
  if (hint === undefined || hint === null) return null;
  return (
    <p className="field__hint" id={`${id}-hint`}>
      {hint}
    </p>
  );
}

/** A label for a control of this field, with the mark of a required one. */
export function FieldLabel({ id, label, required }: Pick<FieldProps, 'id' | 'label' | 'required'>) {
  return (
    <label className="field__label" htmlFor={id}>
      {label}
      {required === true && (
        <span className="field__required" aria-hidden="true">
          *
        </span>
      )}
    </label>
  );
}

/** Label, control, message: the frame of every field. */
export function Field({ id, label, required, error, hint, children }: FieldProps & { children: ReactNode }) {
  return (
    <div className="field" data-invalid={hasError(error)}>
      <FieldLabel id={id} label={label} required={required} />
      {children}
      <FieldMessage id={id} error={error} hint={hint} />
    </div>
  );
}
