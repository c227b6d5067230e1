import type { LucideIcon } from 'lucide-react';
import type { HTMLAttributes } from 'react';

import { Field, controlAria, type FieldProps } from './field';

interface TextFieldProps extends FieldProps {
  value: string;
  onChange: (value: string) => void;
  /**
   * A check that must not run on every keystroke (a duplicate search, say) runs when the person leaves the
   * field.
   */
  onBlur?: () => void;
  icon?: LucideIcon;
  type?: 'text' | 'email' | 'tel' | 'password' | 'search' | 'url';
  inputMode?: HTMLAttributes<HTMLInputElement>['inputMode'];
  autoComplete?: string;
  maxLength?: number;
  placeholder?: string;
}

export function TextField({
  value,
  onChange,
  onBlur,
  icon: Icon,
  type = 'text',
  inputMode,
  autoComplete,
  maxLength,
  placeholder,
  ...field
}: TextFieldProps) {
  return (
    <Field {...field}>
      <div className="field__control">
        {Icon !== undefined && <Icon className="field__icon" aria-hidden="true" />}
        <input
          id={field.id}
          className="field__input"
          type={type}
          value={value}
          onChange={(event) => {
            onChange(event.target.value);
          }}
          onBlur={onBlur}
          inputMode={inputMode}
          autoComplete={autoComplete}
          maxLength={maxLength}
          placeholder={placeholder}
          {...controlAria(field)}
        />
      </div>
    </Field>
  );
}

interface TextAreaProps extends FieldProps {
  value: string;
  onChange: (value: string) => void;
  onBlur?: () => void;
  rows?: number;
  /** Monospaced with tabular digits, for pasted columns of amounts. */
  monospace?: boolean;
  maxLength?: number;
  placeholder?: string;
}

export function TextArea({
  value,
  onChange,
  onBlur,
  rows = 3,
  monospace = false,
  maxLength,
  placeholder,
  ...field
}: TextAreaProps) {
  return (
    <Field {...field}>
      <textarea
        id={field.id}
        className={`field__textarea${monospace ? ' field__textarea--mono' : ''}`}
        value={value}
        rows={rows}
        onChange={(event) => {
          onChange(event.target.value);
        }}
        onBlur={onBlur}
        maxLength={maxLength}
        placeholder={placeholder}
        {...controlAria(field)}
      />
    </Field>
  );
}
