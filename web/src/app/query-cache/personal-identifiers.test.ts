import type { QueryClient } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, expect, it } from 'vitest';

import { claimsQuery, personsQuery } from '@/shared/accountable/queries';
import { setServerAddress } from '@/shared/api/server-address';
import { customersQuery, sitesQuery } from '@/shared/org/queries';
import { duplicateCheckQuery } from '@/shared/people/forms';
import { duplicatesQuery, employeesQuery } from '@/shared/people/queries';
import { peopleLookupQuery } from '@/shared/people/use-people-picker';

import { startQueryCache, type AppCache } from './app-cache';
import { STORED_COPY_KEY } from './stored-copy';

// What a person types into a search box or the duplicate check is often a passport or telephone number, and it
// rides in the query's key. The computer is shared, and the copy of the cache stays on its disk for a day.
const PASSPORT = '4510 123456';

const server = setupServer(
  http.get('http://server.test/api/v1/*', ({ request }) =>
    new URL(request.url).pathname.endsWith('/duplicates')
      ? HttpResponse.json({ found: false })
      : HttpResponse.json({ items: [], total: 0, generated_at: '2026-08-14T09:30:00Z' }),
  ),
);

let cache: AppCache | null = null;

beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  server.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress('http://server.test');
});
afterEach(async () => {
  await cache?.forget();
  cache = null;
});

function storedCopy(): string {
  // The page going away writes what is due at once.
  window.dispatchEvent(new Event('pagehide'));
  return localStorage.getItem(STORED_COPY_KEY) ?? '';
}

const passportCheck = duplicateCheckQuery({ phone: '', passportSeries: '4510', passportNumber: '123456' });

const searches: [name: string, run: (client: QueryClient) => Promise<unknown>][] = [
  ['the duplicate check of a new person', (client) => client.query(duplicatesQuery(passportCheck ?? {}))],
  [
    'the duplicate check by telephone',
    (client) => client.query(duplicatesQuery({ phone: '+7 912 345-67-89' })),
  ],
  ['the people registry search', (client) => client.query(employeesQuery({ q: PASSPORT, limit: 50 }))],
  ['the person picker of other sections', (client) => client.query(peopleLookupQuery(PASSPORT))],
  ['the accountable desk search', (client) => client.query(personsQuery({ q: PASSPORT }))],
  ['the claims queue search', (client) => client.query(claimsQuery({ q: PASSPORT }))],
  ['the sites search', (client) => client.query(sitesQuery({ q: PASSPORT }))],
  ['the customers search', (client) => client.query(customersQuery({ q: PASSPORT }))],
];

it.each(searches)('%s stays off the disk copy, next to a list that is kept there', async (_name, run) => {
  cache = startQueryCache();
  await cache.client.query(employeesQuery({ limit: 50 }));
  await run(cache.client);

  const stored = storedCopy();
  expect(stored).toContain('"employees"');
  expect(stored).not.toContain('123456');
  expect(stored).not.toContain('345-67-89');
  const keys = (JSON.parse(stored) as { clientState: { queries: { queryKey: unknown }[] } }).clientState
    .queries;
  expect(keys.map((query) => query.queryKey)).toEqual([['people', 'employees', { limit: 50 }]]);
});
