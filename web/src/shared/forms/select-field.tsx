import { Check, ChevronDown, Info } from 'lucide-react';
import { Select } from 'radix-ui';
import { useEffect, type ReactNode } from 'react';

import { ApiError } from '@/shared/api/api-error';

import { FieldLabel, FieldMessage, controlAria, type FieldProps } from './field';

/** The value of the explicit empty choice: the underlying control does not take an empty text as a value. */
export const NO_VALUE = 'none';

export const DICTIONARY_PENDING = 'Загружаем справочник…';
export const DICTIONARY_FAILED = 'Справочник не приехал';
export const DICTIONARY_FORBIDDEN =
  'Этот отбор вашей роли не открыт: справочник ведут те, кто отвечает за него. Обновление экрана здесь не поможет.';
export const DICTIONARY_LOST = 'Справочник не приехал: связь с сервером прервалась. Обновите экран.';

export interface SelectOption {
  value: string;
  label: string;
}

interface SelectFieldProps extends FieldProps {
  /** An option's value, or NO_VALUE for nothing chosen. */
  value: string;
  onChange: (value: string) => void;
  options: readonly SelectOption[];
  /** The label of an explicit empty choice; without it a choice is required. */
  noneLabel?: string | undefined;
  placeholder?: string;
  /** The dictionary is still loading. */
  pending?: boolean | undefined;
  /** The dictionary did not arrive; `failedError` is why. */
  failed?: boolean | undefined;
  failedError?: unknown;
  /** For a dictionary that arrived empty: the reason and the next step. */
  emptyNote?: ReactNode;
}

/**
 * Why the dictionary is missing, in the person's terms. A refusal of rights is said as such: telling that person
 * to refresh the screen would send them round in circles.
 */
export function dictionaryFailureText(error: unknown): string {
  return error instanceof ApiError && error.status === 403 ? DICTIONARY_FORBIDDEN : DICTIONARY_LOST;
}

/** A choice from a dictionary. A dictionary that did not arrive is never described as an empty one. */
export function SelectField({
  value,
  onChange,
  options,
  noneLabel,
  placeholder = 'Выберите',
  pending = false,
  failed = false,
  failedError,
  emptyNote,
  ...field
}: SelectFieldProps) {
  const arrivedEmpty = !pending && !failed && options.length === 0;
  const chosen = value !== NO_VALUE && value !== '';
  const soleOption = options.length === 1 ? options[0] : undefined;
  // With exactly one option a required choice has only one answer, and the field gives it visibly. An
  // optional field, or one with an empty choice, is never filled in on the person's behalf.
  const fillsItself =
    field.required === true &&
    noneLabel === undefined &&
    !pending &&
    !failed &&
    !chosen &&
    soleOption !== undefined;

  useEffect(() => {
    if (fillsItself) onChange(soleOption.value);
  }, [fillsItself, soleOption, onChange]);

  const error =
    field.error !== undefined && field.error !== null && field.error !== ''
      ? field.error
      : failed
        ? dictionaryFailureText(failedError)
        : undefined;
  const note = arrivedEmpty && emptyNote !== undefined ? emptyNote : undefined;
  const hint = note ?? field.hint;
  const disabled = pending || failed || arrivedEmpty;
  // The control shows its placeholder for "nothing chosen" unless an empty choice is offered to show instead.
  const rootValue = chosen || noneLabel !== undefined ? value : '';

  return (
    <div className="field" data-invalid={error !== undefined}>
      <FieldLabel id={field.id} label={field.label} required={field.required} />
      <Select.Root value={rootValue} onValueChange={onChange} disabled={disabled}>
        <Select.Trigger
          id={field.id}
          className="field__input field__select"
          {...controlAria({ ...field, error, hint })}
        >
          {pending ? (
            <span className="field__select-status">{DICTIONARY_PENDING}</span>
          ) : failed ? (
            <span className="field__select-status">{DICTIONARY_FAILED}</span>
          ) : (
            <Select.Value placeholder={placeholder} />
          )}
          <Select.Icon className="field__select-icon">
            <ChevronDown aria-hidden="true" />
          </Select.Icon>
        </Select.Trigger>
        <Select.Portal>
          <Select.Content className="field__select-menu" position="popper" sideOffset={4}>
            <Select.Viewport>
              {noneLabel !== undefined && (
                <Select.Item className="field__select-option" value={NO_VALUE}>
                  <Select.ItemText>{noneLabel}</Select.ItemText>
                </Select.Item>
              )}
              {options.map((option) => (
                <Select.Item key={option.value} className="field__select-option" value={option.value}>
                  <Select.ItemText>{option.label}</Select.ItemText>
                  <Select.ItemIndicator className="field__select-check">
                    <Check aria-hidden="true" />
                  </Select.ItemIndicator>
                </Select.Item>
              ))}
            </Select.Viewport>
          </Select.Content>
        </Select.Portal>
      </Select.Root>
      {note !== undefined && error === undefined ? (
        <p className="field__hint field__hint--note" id={`${field.id}-hint`}>
          <Info aria-hidden="true" />
          <span>{note}</span>
        </p>
      ) : (
        <FieldMessage id={field.id} error={error} hint={field.hint} />
      )}
    </div>
  );
}
