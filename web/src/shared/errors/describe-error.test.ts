import { describe, expect, it } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import type { ErrorEnvelope } from '@/shared/api/wire';

import { describeError } from './describe-error';

const NEXT = 'Обновите страницу; если повторится — сообщите администратору';

describe('describeError', () => {
  it('shows a server or network failure as its envelope', () => {
    const envelope: ErrorEnvelope = {
      code: 'conflict',
      message: 'Запись изменили',
      hint: 'версия 4, у вас 3',
    };
    expect(describeError(new ApiError(envelope, 409))).toBe(envelope);
  });

  const faults: [name: string, fault: unknown, expected: ErrorEnvelope][] = [
    [
      'an Error',
      new TypeError("Cannot read properties of undefined (reading 'items')"),
      {
        code: 'client_fault',
        message: 'Сбой в программе',
        hint: "Cannot read properties of undefined (reading 'items')",
        next_action: NEXT,
      },
    ],
    [
      'a thrown text',
      'неизвестный вид панели',
      {
        code: 'client_fault',
        message: 'Сбой в программе',
        hint: 'неизвестный вид панели',
        next_action: NEXT,
      },
    ],
    [
      'something without words',
      { weird: true },
      { code: 'client_fault', message: 'Сбой в программе', next_action: NEXT },
    ],
  ];

  it.each(faults)('shows %s as a fault in the program', (_name, fault, expected) => {
    expect(describeError(fault)).toEqual(expected);
  });
});
