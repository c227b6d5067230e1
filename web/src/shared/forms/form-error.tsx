import type { ErrorEnvelope } from '@/shared/api/wire';
import { ErrorBlock } from '@/shared/ui/error-block';

import type { UnplacedFieldError } from './field-errors';

interface FormErrorProps {
  failure: ErrorEnvelope | null;
  /** Field messages the form has no input for; they are said here rather than lost. */
  unplaced?: readonly UnplacedFieldError[];
}

/** The failure of a form's submission, beside the form: the server's words, never a toast. */
export function FormError({ failure, unplaced = [] }: FormErrorProps) {
  if (failure === null) return null;
  return <ErrorBlock envelope={failure} extra={unplaced.map(({ message }) => message)} />;
}
