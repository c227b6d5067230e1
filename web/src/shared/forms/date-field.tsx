import { useState } from 'react';

import {
  DATE_PLACEHOLDER,
  maskTypedDate,
  readTypedDate,
  shownDate,
  typedDateProblemText,
} from './date-input';
import { Field, controlAria, type FieldProps } from './field';

interface DateFieldProps extends FieldProps {
  /** "2026-08-15" or "". */
  value: string;
  /** Called on every change: an unfinished or impossible date arrives as "". */
  onChange: (value: string) => void;
  onBlur?: () => void;
}

/**
 * A calendar date typed as day, month, year. There is no pop-up calendar (eight digits are typed faster than a
 * calendar is opened), and the web view's own date control is not used: in some languages it puts the month
 * first and would silently turn the fifth of August into the eighth of May.
 */
export function DateField({ value, onChange, onBlur, ...field }: DateFieldProps) {
  const [shown, setShown] = useState(() => shownDate(value));
  // The value the shown digits stand for. A value that differs came from outside (a reset, a prefill), and
  // the shown digits are refilled from it; the person's own typing never makes them differ.
  const [ownValue, setOwnValue] = useState(value);
  if (value !== ownValue) {
    setOwnValue(value);
    setShown(shownDate(value));
  }

  const { problem } = readTypedDate(shown);
  // The form's own error comes first; the field speaks only about digits that make no date.
  const formError = field.error ?? '';
  const error = formError !== '' ? formError : problem === null ? undefined : typedDateProblemText(problem);

  return (
    <Field {...field} error={error}>
      <input
        id={field.id}
        className="field__input field__input--date"
        type="text"
        inputMode="numeric"
        autoComplete="off"
        maxLength={10}
        placeholder={DATE_PLACEHOLDER}
        value={shown}
        onChange={(event) => {
          const next = maskTypedDate(event.target.value);
          const typed = readTypedDate(next).value;
          setShown(next);
          setOwnValue(typed);
          onChange(typed);
        }}
        onBlur={onBlur}
        {...controlAria({ ...field, error })}
      />
    </Field>
  );
}
