import type { ReactNode } from 'react';

import { FieldMessage } from './field';
import './forms.css';

interface CheckboxFieldProps {
  id: string;
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  hint?: ReactNode;
  error?: string | null | undefined;
}

/**
 * A check box with its label to the right. The whole label is the click target: people aim at the words more
 * often than at the small box.
 */
export function CheckboxField({ id, label, checked, onChange, hint, error }: CheckboxFieldProps) {
  const invalid = error !== undefined && error !== null && error !== '';
  const describedBy = invalid ? `${id}-error` : hint !== undefined ? `${id}-hint` : undefined;
  return (
    <div className="checkbox-field">
      <input
        id={id}
        className="checkbox-field__box"
        type="checkbox"
        checked={checked}
        onChange={(event) => {
          onChange(event.target.checked);
        }}
        aria-invalid={invalid}
        aria-describedby={describedBy}
      />
      <div className="checkbox-field__text">
        <label className="checkbox-field__label" htmlFor={id}>
          {label}
        </label>
        <FieldMessage id={id} error={error} hint={hint} />
      </div>
    </div>
  );
}
