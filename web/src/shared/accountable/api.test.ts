import type { Query } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';
import type { WireCommand } from '@/shared/commands/wire-command';
import { изМеты } from '@/shared/ui/toasts/confirmation';

import { claimsQueryString, fetchPerson, fetchPersons, fetchTransfers, uploadFile } from './api';
import {
  acceptClaimCommand,
  bulkAcceptCommand,
  issueCommand,
  returnCommand,
  reverseIssueCommand,
  transferCommand,
  updatePersonSettingsCommand,
} from './commands';
import { cardOf, personOf } from './fixtures';
import { MONEY_INVALIDATES, moneyKeys } from './keys';
import { samePersonRows } from './queries';
import type { IssueIn, TransferOut } from './types';

const BASE = 'http://server.test';
const server = setupServer();

beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
beforeEach(() => {
  setServerAddress(BASE);
});
afterEach(() => {
  server.resetHandlers();
});
afterAll(() => {
  server.close();
});

describe('reads', () => {
  it('leave absent keys out and repeat a list key', async () => {
    const asked: string[] = [];
    server.use(
      http.get(`${BASE}/api/v1/accountable/persons`, ({ request }) => {
        asked.push(new URL(request.url).search);
        return HttpResponse.json({ items: [], total: 0, generated_at: '2026-08-14T11:32:00Z' });
      }),
      http.get(`${BASE}/api/v1/accountable/transfers`, ({ request }) => {
        asked.push(new URL(request.url).search);
        return HttpResponse.json({ items: [], total: 0, generated_at: '2026-08-14T11:32:00Z' });
      }),
    );
    await fetchPersons({ q: 'а б', order: 'amount' });
    await fetchPersons({ active_only: true });
    await fetchTransfers({ person_id: 'p1', status: ['pending', 'accepted'] });
    expect(asked).toEqual([
      '?q=%D0%B0%20%D0%B1&order=amount',
      '?active_only=true',
      '?person_id=p1&status=pending&status=accepted',
    ]);
    expect(
      claimsQueryString({ status: ['submitted'], no_receipt: true, amount_from: 500000, round_only: false }),
    ).toBe('?status=submitted&no_receipt=true&amount_from=500000&round_only=false');
  });

  it('refuse an answer whose money is not whole kopecks', async () => {
    const broken = { ...personOf(), balance: { ...personOf().balance, unconfirmed_balance: 10.5 } };
    server.use(
      http.get(`${BASE}/api/v1/accountable/persons`, () =>
        HttpResponse.json({ items: [broken], total: 1, generated_at: '2026-08-14T11:32:00Z' }),
      ),
      http.get(`${BASE}/api/v1/accountable/persons/p1`, () =>
        HttpResponse.json({ ...cardOf(), invariant_delta: 1e300 }),
      ),
    );
    await expect(fetchPersons({})).rejects.toThrow('копейки передаются целым числом, получено 10.5');
    await expect(fetchPerson('p1')).rejects.toThrow('копейки передаются целым числом');
  });
});

describe('the file upload', () => {
  it('sends the file and its kind as a form whose type the transport writes', async () => {
    let contentType = '';
    let kind: unknown = null;
    let fileSent = false;
    server.use(
      http.post(`${BASE}/api/v1/files`, async ({ request }) => {
        contentType = request.headers.get('Content-Type') ?? '';
        const form = await request.formData();
        kind = form.get('kind');
        // The test page's File class is not the transport's, so the file's name does not survive the trip in
        // this environment (a browser keeps it); its presence as a file part does.
        fileSent = typeof form.get('file') === 'object';
        return HttpResponse.json({ id: 'f1', deduplicated: false }, { status: 201 });
      }),
    );
    const answer = await uploadFile(new File(['png'], 'чек.png', { type: 'image/png' }));
    expect(answer.id).toBe('f1');
    expect(contentType).toMatch(/^multipart\/form-data; boundary=/);
    expect(kind).toBe('receipt');
    expect(fileSent).toBe(true);
  });
});

describe('commands', () => {
  const issueIn = {
    accountable_person_id: 'p1',
    legal_entity_id: 'le1',
    amount: 100_00,
    method: 'cash',
  } as IssueIn;

  it.each<[string, WireCommand<never, unknown>, unknown, string, string, boolean, string | null]>([
    [
      'issue',
      issueCommand as WireCommand<never, unknown>,
      issueIn,
      'POST',
      '/api/v1/accountable/issues',
      true,
      'Деньги выданы',
    ],
    [
      'return',
      returnCommand as WireCommand<never, unknown>,
      { accountable_person_id: 'p1', amount: 100, method: 'cash' },
      'POST',
      '/api/v1/accountable/returns',
      true,
      'Возврат принят',
    ],
    [
      'reversal',
      reverseIssueCommand as WireCommand<never, unknown>,
      { id: 'i/1', basis: 'занесли не тому человеку' },
      'POST',
      '/api/v1/accountable/issues/i%2F1/reverse',
      false,
      'Выдача отменена',
    ],
    [
      'acceptance',
      acceptClaimCommand as WireCommand<never, unknown>,
      { id: 'c1' },
      'POST',
      '/api/v1/accountable/claims/c1/accept',
      false,
      'Чек принят',
    ],
    [
      'batch',
      bulkAcceptCommand as WireCommand<never, unknown>,
      { claimIds: ['c1'] },
      'POST',
      '/api/v1/accountable/claims/bulk-accept',
      false,
      null,
    ],
    [
      'settings',
      updatePersonSettingsCommand as WireCommand<never, unknown>,
      { id: 'p1', settings: { soft_limit: null } },
      'PATCH',
      '/api/v1/accountable/persons/p1',
      false,
      null,
    ],
  ])(
    '%s: what it sends, its phrase and what it marks stale',
    (_name, command, input, method, path, keyed, phrase) => {
      const described = command.describe(input as never, 'form-key');
      expect(described.method).toBe(method);
      expect(described.path).toBe(path);
      expect(described.idempotencyKey).toBe(keyed ? 'form-key' : undefined);
      expect(command.invalidates).toEqual(MONEY_INVALIDATES);
      expect(изМеты(command.meta, input, {})?.что ?? null).toBe(phrase);
    },
  );

  it('every command marks money, people and payroll stale', () => {
    expect(MONEY_INVALIDATES).toEqual([['money'], ['people'], ['payroll']]);
  });

  it('the transfer phrase follows what the server did', () => {
    const pending = { status: 'pending' } as TransferOut;
    const accepted = { status: 'accepted' } as TransferOut;
    expect(изМеты(transferCommand.meta, {}, pending)?.что).toBe('Передача ждёт подтверждения получателя');
    expect(изМеты(transferCommand.meta, {}, accepted)?.что).toBe('Остаток передан');
  });

  it('an issue goes out with the form’s key and comes back checked', async () => {
    let key: string | null = null;
    server.use(
      http.post(`${BASE}/api/v1/accountable/issues`, ({ request }) => {
        key = request.headers.get('Idempotency-Key');
        return HttpResponse.json({ id: 'i1', amount: 100_00, balance_after: 12.5 }, { status: 201 });
      }),
    );
    await expect(issueCommand.send(issueIn, 'form-key')).rejects.toThrow('копейки передаются целым числом');
    expect(key).toBe('form-key');
  });
});

describe('lists of one person', () => {
  const rows = { items: [], total: 0, generated_at: '2026-08-14T11:32:00Z' };
  const queryOf = (personId: string) =>
    ({ queryKey: moneyKeys.issues({ person_id: personId, with_reversed: false }) }) as unknown as Query;

  it('keep their rows while the same person’s switch changes, never for another person', () => {
    expect(samePersonRows('p1')(rows, queryOf('p1'))).toBe(rows);
    expect(samePersonRows('p1')(rows, queryOf('p2'))).toBeUndefined();
    expect(samePersonRows('p1')(undefined, undefined)).toBeUndefined();
  });
});
