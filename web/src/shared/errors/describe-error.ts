import { ApiError } from '@/shared/api/api-error';
import type { ErrorEnvelope } from '@/shared/api/wire';

export const CLIENT_FAULT_CODE = 'client_fault';

/**
 * What a screen shows for any failure it caught. A server or network failure already carries words for a person;
 * anything else is a fault in the client itself, and the person gets told so plainly, with the fault's own text as
 * the hint so that whoever the person tells can find it.
 */
export function describeError(error: unknown): ErrorEnvelope {
  if (error instanceof ApiError) return error.envelope;
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return {
    code: CLIENT_FAULT_CODE,
    message: 'Сбой в программе',
    ...(text === '' ? {} : { hint: text }),
    next_action: 'Обновите страницу; если повторится — сообщите администратору',
  };
}
