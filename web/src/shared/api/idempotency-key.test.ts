import { afterEach, describe, expect, it, vi } from 'vitest';

import { newIdempotencyKey } from './idempotency-key';

afterEach(() => {
  vi.useRealTimers();
});

describe('newIdempotencyKey', () => {
  it('is a version-4 UUID where the platform offers one', () => {
    expect(newIdempotencyKey()).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
  });

  // A page served over plain HTTP from a LAN address is not a secure context and has no randomUUID.
  it('falls back to time and randomness in an insecure context, never repeating itself', () => {
    vi.useFakeTimers({ now: new Date('2026-08-14T09:30:00Z') });
    vi.stubGlobal('crypto', { getRandomValues: crypto.getRandomValues.bind(crypto) });

    const keys = Array.from({ length: 50 }, () => newIdempotencyKey());
    const time = Date.now().toString(36);
    for (const key of keys) expect(key).toMatch(new RegExp(`^tarvel-${time}-[0-9a-z]{8}$`));
    expect(new Set(keys).size).toBe(keys.length);
  });
});
