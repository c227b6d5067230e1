import { useState } from 'react';

import { moneyErrorText, type MoneyParseResult } from '@/shared/money/parse';

import { Field, controlAria, type FieldProps } from './field';
import {
  decimalErrorText,
  parseDecimalInput,
  parseMoneyInput,
  type DecimalInputResult,
} from './number-input';

// The form keeps what the person typed ("1 234,5" stays "1 234,5" on screen) and receives the exact value with
// every change. The field explains a figure it cannot read once the person has left it, so that a half-typed
// "12," does not flash red mid-word; an empty field is the form's to judge when it is sent.

function ownError(left: boolean, text: string, problem: string | null): string | undefined {
  return left && text.trim() !== '' && problem !== null ? problem : undefined;
}

function shownError(formError: string | null | undefined, own: string | undefined): string | undefined {
  return formError !== undefined && formError !== null && formError !== '' ? formError : own;
}

interface MoneyFieldProps extends FieldProps {
  /** The typed text. */
  value: string;
  onChange: (text: string, parsed: MoneyParseResult) => void;
  /** The sum as named in the refusal sentences, in the accusative: "сумму выдачи". */
  subject: string;
  /** Only for amounts that are signed by nature, such as a correction. */
  allowNegative?: boolean;
  placeholder?: string;
}

/** A sum in roubles, handed to the form as whole kopecks. */
export function MoneyField({
  value,
  onChange,
  subject,
  allowNegative = false,
  placeholder,
  ...field
}: MoneyFieldProps) {
  const [left, setLeft] = useState(false);
  const parsed = parseMoneyInput(value, allowNegative);
  const error = shownError(
    field.error,
    ownError(left, value, parsed.ok ? null : moneyErrorText(parsed.reason, subject)),
  );
  return (
    <Field {...field} error={error}>
      <div className="field__control field__control--unit">
        <input
          id={field.id}
          className="field__input field__input--number"
          type="text"
          inputMode="decimal"
          autoComplete="off"
          value={value}
          placeholder={placeholder}
          onChange={(event) => {
            onChange(event.target.value, parseMoneyInput(event.target.value, allowNegative));
          }}
          onBlur={() => {
            setLeft(true);
          }}
          {...controlAria({ ...field, error })}
        />
        <span className="field__unit" aria-hidden="true">
          ₽
        </span>
      </div>
    </Field>
  );
}

interface DecimalFieldProps extends FieldProps {
  value: string;
  onChange: (text: string, parsed: DecimalInputResult) => void;
  /** As it reads after "Укажите": "ставку за час". */
  subject: string;
  /** Digits allowed after the comma: 6 for rates, 2 for hours, 0 for whole numbers. */
  fractionDigits: number;
  allowNegative?: boolean;
  /** Shown after the figure: "ч", "%", "₽/ч". */
  unit?: string;
  placeholder?: string;
}

/** A rate, an hour count or a percentage, handed to the form as an exact decimal string. */
export function DecimalField({
  value,
  onChange,
  subject,
  fractionDigits,
  allowNegative = false,
  unit,
  placeholder,
  ...field
}: DecimalFieldProps) {
  const [left, setLeft] = useState(false);
  const parsed = parseDecimalInput(value, fractionDigits, allowNegative);
  const error = shownError(
    field.error,
    ownError(left, value, parsed.ok ? null : decimalErrorText(parsed.reason, subject, fractionDigits)),
  );
  return (
    <Field {...field} error={error}>
      <div className={`field__control${unit === undefined ? '' : ' field__control--unit'}`}>
        <input
          id={field.id}
          className="field__input field__input--number"
          type="text"
          inputMode={fractionDigits === 0 && !allowNegative ? 'numeric' : 'decimal'}
          autoComplete="off"
          value={value}
          placeholder={placeholder}
          onChange={(event) => {
            onChange(
              event.target.value,
              parseDecimalInput(event.target.value, fractionDigits, allowNegative),
            );
          }}
          onBlur={() => {
            setLeft(true);
          }}
          {...controlAria({ ...field, error })}
        />
        {unit !== undefined && (
          <span className="field__unit" aria-hidden="true">
            {unit}
          </span>
        )}
      </div>
    </Field>
  );
}
