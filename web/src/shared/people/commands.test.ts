import { QueryClient, type QueryKey } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';
import { keyStartsWith } from '@/shared/commands/invalidate';
import type { WireCommand } from '@/shared/commands/wire-command';
import { изМеты } from '@/shared/ui/toasts/confirmation';

import {
  addDocument,
  bulkStatus,
  bulkStatusPhrase,
  changeEmployeeStatus,
  changeRate,
  closeAssignment,
  createAssignment,
  createEmployee,
  fireEmployee,
  patchEmployee,
  rememberDuplicateWarning,
  transferAssignment,
} from './commands';
import { peopleKeys } from './keys';
import type { EmployeeOut } from './types';

const KEY = 'form-key-1';

describe('what each command sends', () => {
  it.each<[string, WireCommand<never, unknown>, unknown, string, string, boolean]>([
    [
      'creation',
      createEmployee as WireCommand<never, unknown>,
      { last_name: 'А', first_name: 'Б' },
      'POST',
      '/api/v1/employees',
      true,
    ],
    [
      'edit',
      patchEmployee as WireCommand<never, unknown>,
      { id: 'e/1', patch: { city: null } },
      'PATCH',
      '/api/v1/employees/e%2F1',
      false,
    ],
    [
      'status',
      changeEmployeeStatus as WireCommand<never, unknown>,
      { id: 'e1', change: { status: 'sick' } },
      'POST',
      '/api/v1/employees/e1/status',
      false,
    ],
    [
      'firing',
      fireEmployee as WireCommand<never, unknown>,
      { id: 'e1', fire: { fired_at: '2026-08-15', reason: 'сам' } },
      'POST',
      '/api/v1/employees/e1/fire',
      false,
    ],
    [
      'document',
      addDocument as WireCommand<never, unknown>,
      { id: 'e1', document: { doc_type: 'inn' } },
      'POST',
      '/api/v1/employees/e1/documents',
      true,
    ],
    [
      'batch status',
      bulkStatus as WireCommand<never, unknown>,
      { employee_ids: ['e1'], status: 'leave' },
      'POST',
      '/api/v1/employees/bulk-status',
      false,
    ],
    [
      'transfer',
      transferAssignment as WireCommand<never, unknown>,
      { id: 'a1', transfer: { post_id: 'p', date_from: '2026-08-16' } },
      'POST',
      '/api/v1/assignments/a1/transfer',
      true,
    ],
    [
      'close',
      closeAssignment as WireCommand<never, unknown>,
      { id: 'a1', close: { date_to: '2026-08-15' } },
      'POST',
      '/api/v1/assignments/a1/close',
      false,
    ],
    [
      'tariff change',
      changeRate as WireCommand<never, unknown>,
      { id: 'a1', change: { effective_from: '2026-08-16', basis: 'приказ' } },
      'POST',
      '/api/v1/assignments/a1/rate-change',
      true,
    ],
  ])('%s', (_what, command, input, method, path, keyed) => {
    const sent = command.describe(input as never, KEY);
    expect(sent.method).toBe(method);
    expect(sent.path).toBe(path);
    expect(sent.idempotencyKey).toBe(keyed ? KEY : undefined);
  });
});

describe('what each command refreshes and says', () => {
  const registry: QueryKey = peopleKeys.employees({ status: 'sick' });
  const staffing: QueryKey = ['org', 'staffing', 's1'];
  const card: QueryKey = peopleKeys.employee('e1');

  function marks(command: WireCommand<never, unknown>, key: QueryKey): boolean {
    return command.invalidates.some((prefix) => keyStartsWith(key, prefix));
  }

  it.each<[string, WireCommand<never, unknown>, boolean]>([
    ['a status change', changeEmployeeStatus as WireCommand<never, unknown>, false],
    ['a tariff change', changeRate as WireCommand<never, unknown>, false],
    ['an assignment', createAssignment as WireCommand<never, unknown>, true],
    ['closing an assignment', closeAssignment as WireCommand<never, unknown>, true],
    ['firing, which closes assignments', fireEmployee as WireCommand<never, unknown>, true],
  ])('%s refreshes the section, and site staffing: %s', (_what, command, org) => {
    expect(marks(command, registry)).toBe(true);
    expect(marks(command, card)).toBe(true);
    expect(marks(command, staffing)).toBe(org);
  });

  it.each([
    [{ updated: 1, skipped: 0 }, 'Статус изменён'],
    [{ updated: 3, skipped: 2 }, 'Статус изменён у 3'],
    [{ updated: 0, skipped: 4 }, null],
  ])('a batch of %o confirms with %s', (result, phrase) => {
    expect(bulkStatusPhrase(result)).toBe(phrase);
    expect(изМеты(bulkStatus.meta, {}, result)?.что ?? null).toBe(phrase);
  });

  it('the assignment panels say it themselves: no toast', () => {
    expect(изМеты(createAssignment.meta, {}, {})).toBeNull();
    expect(изМеты(fireEmployee.meta, {}, {})?.что).toBe('Увольнение оформлено');
  });
});

describe('sending', () => {
  const server = setupServer();
  const seen: { key: string | null; body: unknown }[] = [];
  beforeAll(() => {
    server.listen({ onUnhandledRequest: 'error' });
  });
  afterEach(() => {
    server.resetHandlers();
    seen.length = 0;
  });
  afterAll(() => {
    server.close();
  });
  beforeEach(() => {
    localStorage.clear();
    setServerAddress('http://server.test');
  });

  it('a creation carries the form key; an edit carries none', async () => {
    server.use(
      http.post('http://server.test/api/v1/employees/e1/documents', async ({ request }) => {
        seen.push({ key: request.headers.get('Idempotency-Key'), body: await request.json() });
        return HttpResponse.json({ id: 'd1' }, { status: 201 });
      }),
      http.patch('http://server.test/api/v1/employees/e1', async ({ request }) => {
        seen.push({ key: request.headers.get('Idempotency-Key'), body: await request.json() });
        return HttpResponse.json({ id: 'e1' });
      }),
    );
    await addDocument.send({ id: 'e1', document: { doc_type: 'snils', number: '123' } }, KEY);
    await patchEmployee.send({ id: 'e1', patch: { city: null, version: 3 } }, KEY);
    expect(seen).toEqual([
      { key: KEY, body: { doc_type: 'snils', number: '123' } },
      { key: null, body: { city: null, version: 3 } },
    ]);
  });

  it('a tariff answer with a float rate fails instead of showing it', async () => {
    server.use(
      http.post('http://server.test/api/v1/assignments/a1/rate-change', () =>
        HttpResponse.json({ id: 'r', new_hourly_rate: 152.33 }, { status: 201 }),
      ),
    );
    await expect(
      changeRate.send({ id: 'a1', change: { effective_from: '2026-08-16', basis: 'приказ' } }, KEY),
    ).rejects.toThrow('дробная величина');
  });
});

describe('the duplicate report of a creation', () => {
  const created = {
    id: 'e9',
    duplicate_warning: {
      found: true,
      hits: [{ employee_id: 'e1', display_name: 'Петров', matched_by: 'phone' }],
    },
  } as unknown as EmployeeOut;

  it('is kept for the card under its own key', () => {
    const client = new QueryClient();
    rememberDuplicateWarning(client, created);
    expect(client.getQueryData(peopleKeys.duplicateWarning('e9'))).toEqual(created.duplicate_warning);
  });

  it.each([null, undefined])('nothing is kept when the answer carries %s', (warning) => {
    const client = new QueryClient();
    rememberDuplicateWarning(client, { ...created, duplicate_warning: warning } as EmployeeOut);
    expect(client.getQueryData(peopleKeys.duplicateWarning('e9'))).toBeUndefined();
  });
});
