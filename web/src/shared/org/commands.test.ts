import { QueryClient, QueryClientProvider, type QueryKey } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createElement, type ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { setServerAddress } from '@/shared/api/server-address';
import { toDecimalString } from '@/shared/api/wire';
import { useCommand, type CommandDef, type CommandOutcome } from '@/shared/commands/use-command';

import { createPost, createSite, setNormOverride, updateSite } from './commands';
import { orgKeys, siteFilter } from './keys';
import { normOverrideIn } from './patches';
import type { NormOut, PostOut } from './types';

const SERVER = 'http://server.test';
const network = setupServer();

beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  network.close();
});
beforeEach(() => {
  setServerAddress(SERVER);
});
afterEach(() => {
  network.resetHandlers();
});

function cacheWith(keys: readonly QueryKey[]): QueryClient {
  const client = new QueryClient();
  for (const key of keys) client.setQueryData(key, { cached: key });
  return client;
}

function invalidated(client: QueryClient, key: QueryKey): boolean | undefined {
  return client.getQueryState(key)?.isInvalidated;
}

/** Runs the command the way a form does, through the shared hook, against the given cache. */
async function run<Input, Answer>(
  client: QueryClient,
  command: CommandDef<Input, Answer>,
  input: Input,
): Promise<CommandOutcome<Answer>> {
  const wrapper = ({ children }: { children: ReactNode }) =>
    createElement(QueryClientProvider, { client }, children);
  const hook = renderHook(() => useCommand(command), { wrapper });
  let outcome: CommandOutcome<Answer> = { status: 'stopped' };
  await act(async () => {
    outcome = await hook.result.current.submit(input);
  });
  expect(outcome.status).toBe('done');
  return outcome;
}

const post: PostOut = {
  id: 'p9',
  site_id: 's1',
  name: 'КПП',
  hours_per_day: toDecimalString('24'),
  required_guard_category: null,
  schedule_type: null,
  simultaneous_guards: 1,
  is_active: true,
};

describe('after a command', () => {
  it('creating a post makes the site’s norm, staffing and posts stale, and leaves other families alone', async () => {
    const touched = [
      orgKeys.posts('s1'),
      orgKeys.norm('s1', 2026, 7),
      orgKeys.norm('s1', 2026, 8),
      orgKeys.staffing('s1'),
      orgKeys.sites(siteFilter({ activeOnly: true })),
    ];
    const untouched: QueryKey[] = [
      ['people', 'employees'],
      ['payroll', 'staffing', null, null, null, null, null],
    ];
    network.use(http.post(`${SERVER}/api/v1/sites/s1/posts`, () => HttpResponse.json(post, { status: 201 })));
    const client = cacheWith([...touched, ...untouched]);

    await run(client, createPost, { siteId: 's1', post: { name: 'КПП', hours_per_day: post.hours_per_day } });

    for (const key of touched) expect(invalidated(client, key), JSON.stringify(key)).toBe(true);
    for (const key of untouched) expect(invalidated(client, key), JSON.stringify(key)).toBe(false);
  });

  it('removing a month’s override shows the server’s norm at once and refreshes only that site’s months', async () => {
    const answer: NormOut = {
      site_id: 's1',
      year: 2026,
      month: 7,
      days: 31,
      computed: toDecimalString('1116'),
      override: null,
      effective: toDecimalString('1116'),
    };
    const sent: { url: string; body: unknown }[] = [];
    network.use(
      http.put(`${SERVER}/api/v1/sites/s1/norm-override`, async ({ request }) => {
        sent.push({ url: request.url, body: await request.json() });
        return HttpResponse.json(answer);
      }),
    );
    const client = cacheWith([
      orgKeys.norm('s1', 2026, 7),
      orgKeys.norm('s1', 2026, 6),
      orgKeys.norm('s2', 2026, 7),
    ]);
    const input = { siteId: 's1', year: 2026, month: 7, body: normOverrideIn(null) };

    await run(client, setNormOverride, input);

    expect(sent).toStrictEqual([
      { url: `${SERVER}/api/v1/sites/s1/norm-override?year=2026&month=7`, body: { hours: null } },
    ]);
    expect(client.getQueryData(orgKeys.norm('s1', 2026, 7))).toStrictEqual(answer);
    expect(invalidated(client, orgKeys.norm('s1', 2026, 6))).toBe(true);
    expect(invalidated(client, orgKeys.norm('s2', 2026, 7))).toBe(false);
  });
});

describe('what goes over the wire', () => {
  it('a creation carries the form’s idempotency key, an edit none; ids in paths are encoded', async () => {
    const keys: (string | null)[] = [];
    network.use(
      http.post(`${SERVER}/api/v1/sites`, ({ request }) => {
        keys.push(request.headers.get('Idempotency-Key'));
        return HttpResponse.json({}, { status: 201 });
      }),
      http.patch(`${SERVER}/api/v1/sites/a%2Fb`, ({ request }) => {
        keys.push(request.headers.get('Idempotency-Key'));
        return HttpResponse.json({});
      }),
    );
    await createSite.send({ name: 'Склад', customer_id: 'c1', legal_entity_id: 'le1' }, 'form-key-1');
    await updateSite.send({ id: 'a/b', patch: { is_active: false } }, 'form-key-2');
    expect(keys).toStrictEqual(['form-key-1', null]);
  });
});
