import { beforeEach, describe, expect, it, vi } from 'vitest';

import { TEST_SERVER } from './fake-auth-server';
import { fakeHost, type FakeHost } from './fake-host';
import { RENEWAL_ENTRY } from './renewal-store';

const RENEWAL = { token: 'renewal-1', address: TEST_SERVER };

// A fresh page per case: the store keeps what it learnt for the life of the page, and the bridge caches whether
// it runs in the desktop window.
async function freshPage(host?: FakeHost) {
  vi.resetModules();
  if (host !== undefined) window.tarvelHost = host;
  const address = await import('@/shared/api/server-address');
  address.setServerAddress(TEST_SERVER);
  return import('./renewal-store');
}

function plainStorageHolds(secret: string): boolean {
  return Object.keys(localStorage).some((key) => (localStorage.getItem(key) ?? '').includes(secret));
}

beforeEach(() => {
  localStorage.clear();
  delete window.tarvelHost;
});

describe('renewal token in the desktop window', () => {
  it('lives in the credential store with its issuing address, never in local storage', async () => {
    const host = fakeHost();
    const store = await freshPage(host);

    await store.keepRenewal(RENEWAL);

    expect(JSON.parse(host.entries.get(RENEWAL_ENTRY) ?? 'null')).toEqual(RENEWAL);
    expect(plainStorageHolds('renewal-1')).toBe(false);
    // A new run reads it back from the store.
    expect(await (await freshPage(host)).readRenewal()).toEqual(RENEWAL);

    await store.dropRenewal();
    expect(host.entries.has(RENEWAL_ENTRY)).toBe(false);
    expect(await store.readRenewal()).toBeNull();
  });

  it('a bare token in the store belongs to the address in force', async () => {
    const store = await freshPage(fakeHost({ [RENEWAL_ENTRY]: 'renewal-old' }));
    expect(await store.readRenewal()).toEqual({ token: 'renewal-old', address: TEST_SERVER });
  });

  it.each([
    {
      name: 'the store is empty: the old value moves into it',
      inStore: undefined,
      read: { token: 'renewal-legacy', address: TEST_SERVER },
      storeAfter: JSON.stringify({ token: 'renewal-legacy', address: TEST_SERVER }),
    },
    {
      name: 'the store has an entry: it wins, and the old value is dropped',
      inStore: JSON.stringify(RENEWAL),
      read: RENEWAL,
      storeAfter: JSON.stringify(RENEWAL),
    },
  ])('an older client’s value in local storage, $name', async ({ inStore, read, storeAfter }) => {
    localStorage.setItem(RENEWAL_ENTRY, 'renewal-legacy');
    const host = fakeHost(inStore === undefined ? {} : { [RENEWAL_ENTRY]: inStore });
    const store = await freshPage(host);

    expect(await store.readRenewal()).toEqual(read);

    expect(localStorage.getItem(RENEWAL_ENTRY)).toBeNull();
    expect(host.entries.get(RENEWAL_ENTRY)).toBe(storeAfter);
  });

  it('a failing store is not reported, and the token still serves this run', async () => {
    const host = fakeHost();
    host.failing = 'хранилище заперто';
    const store = await freshPage(host);

    expect(await store.readRenewal()).toBeNull();
    await store.keepRenewal(RENEWAL);
    expect(await store.readRenewal()).toEqual(RENEWAL);
    await store.dropRenewal();
    expect(await store.readRenewal()).toBeNull();
    expect(plainStorageHolds('renewal-1')).toBe(false);
  });

  it('a read issued right after a write sees the written token', async () => {
    const host = fakeHost({ [RENEWAL_ENTRY]: JSON.stringify(RENEWAL) });
    const store = await freshPage(host);
    const next = { token: 'renewal-2', address: TEST_SERVER };

    const [, , read] = await Promise.all([store.readRenewal(), store.keepRenewal(next), store.readRenewal()]);

    expect(read).toEqual(next);
  });
});

describe('renewal token in a browser', () => {
  it('is kept in memory only, and an old value in local storage is taken out of it', async () => {
    localStorage.setItem(RENEWAL_ENTRY, 'renewal-legacy');
    const store = await freshPage();

    expect(await store.readRenewal()).toEqual({ token: 'renewal-legacy', address: TEST_SERVER });
    expect(localStorage.getItem(RENEWAL_ENTRY)).toBeNull();

    await store.keepRenewal(RENEWAL);
    expect(await store.readRenewal()).toEqual(RENEWAL);
    expect(plainStorageHolds('renewal-1')).toBe(false);
    // A reload is a new page: the session does not survive it.
    expect(await (await freshPage()).readRenewal()).toBeNull();
  });
});
