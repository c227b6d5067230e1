import { useCallback, useEffect, useMemo, useState, type RefObject } from 'react';

import type { ErrorEnvelope } from '@/shared/api/wire';
import { describeError } from '@/shared/errors/describe-error';

// A refusal of a form's data names the inputs at fault in the envelope's `fields` (wire name → message). Each
// message goes under its own input, where the person is already looking; a message for an input the form does
// not have still reaches the person in the form's error block instead of vanishing.

export interface UnplacedFieldError {
  field: string;
  message: string;
}

export interface PlacedFieldErrors<Name extends string> {
  byField: Partial<Record<Name, string>>;
  unplaced: UnplacedFieldError[];
}

// "period.year", "items[2].amount": a part of a compound input.
const FIRST_SEGMENT = /^[^.[]+/;

/**
 * Sorts the envelope's field messages onto the form's inputs, named by their wire names. A part of a compound
 * value ("period.year") goes to the input holding the whole ("period") when the form has no input of that exact
 * name. Two messages for one input are both kept.
 */
export function placeFieldErrors<Name extends string>(
  envelope: ErrorEnvelope | null,
  names: readonly Name[],
): PlacedFieldErrors<Name> {
  const byField: Partial<Record<Name, string>> = {};
  const unplaced: UnplacedFieldError[] = [];
  const known = new Set<string>(names);
  const isName = (field: string): field is Name => known.has(field);
  for (const [field, message] of Object.entries(envelope?.fields ?? {})) {
    if (typeof message !== 'string' || message === '') continue;
    const whole = FIRST_SEGMENT.exec(field)?.[0] ?? field;
    const target = isName(field) ? field : isName(whole) ? whole : null;
    if (target === null) {
      unplaced.push({ field, message });
      continue;
    }
    const before = byField[target];
    byField[target] = before === undefined || before === message ? message : `${before} ${message}`;
  }
  return { byField, unplaced };
}

export interface FormErrors<Name extends string> {
  /** The server's message for this input, until the person changes the input. */
  fieldError: (name: Name) => string | undefined;
  /** Call from the input's change: the server's objection was to the old value. */
  edited: (name: Name) => void;
  /** The last submission's failure, for the form's error block; null after success or before any. */
  failure: ErrorEnvelope | null;
  /** Field messages the form has no input for. */
  unplaced: UnplacedFieldError[];
  /** Record a failed submission (any thrown value); null clears. */
  setFailure: (error: unknown) => void;
}

/**
 * The server's verdict on a submitted form, kept beside the form's own checks. When a refusal names inputs,
 * focus goes to the first marked input in the form's order, so a keyboard user lands where the work is.
 */
export function useFormErrors<Name extends string>(
  /** The form's inputs by wire name; a constant outside the component. */
  names: readonly Name[],
  form?: RefObject<HTMLElement | null>,
): FormErrors<Name> {
  const [failure, setFailureState] = useState<ErrorEnvelope | null>(null);
  const [changed, setChanged] = useState<ReadonlySet<Name>>(() => new Set());
  const placed = useMemo(() => placeFieldErrors(failure, names), [failure, names]);

  const setFailure = useCallback((error: unknown) => {
    // A fresh object every time, so that the same refusal twice still moves focus to the marked input.
    setFailureState(error === null || error === undefined ? null : { ...describeError(error) });
    setChanged(new Set());
  }, []);

  const edited = useCallback((name: Name) => {
    setChanged((current) => (current.has(name) ? current : new Set(current).add(name)));
  }, []);

  // Once per refusal, not on every drawing: focus must not jump back while the person types elsewhere.
  useEffect(() => {
    if (failure?.fields === undefined) return;
    form?.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  }, [failure, form]);

  return {
    fieldError: (name) => (changed.has(name) ? undefined : placed.byField[name]),
    edited,
    failure,
    unplaced: placed.unplaced,
    setFailure,
  };
}
