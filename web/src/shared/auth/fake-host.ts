// For tests only: the desktop window's bridge with its credential commands over an in-memory store.

import type { HostArgs, TarvelHost } from '@/shared/desktop/host-bridge';

export interface FakeHost extends TarvelHost {
  /** The credential store's entries by name. */
  entries: Map<string, string>;
  /** Names of the commands invoked, in order. */
  calls: string[];
  /** When set, every credential command fails with this text. */
  failing: string | null;
  /** Set to a promise to hold the writes of the credential store until it settles. */
  holdWrites: Promise<void> | null;
}

function nameOf(args: HostArgs | undefined): string {
  const name = args?.имя;
  if (typeof name !== 'string') throw new Error('нет имени секрета');
  return name;
}

export function fakeHost(entries: Record<string, string> = {}): FakeHost {
  const host: FakeHost = {
    entries: new Map(Object.entries(entries)),
    calls: [],
    failing: null,
    holdWrites: null,
    async invoke(name, args) {
      host.calls.push(name);
      if (name === 'это_десктоп') return true;
      if (host.failing !== null) throw new Error(host.failing);
      switch (name) {
        case 'прочитать_секрет':
          return host.entries.get(nameOf(args)) ?? null;
        case 'записать_секрет': {
          const value = args?.значение;
          if (typeof value !== 'string') throw new Error('нет значения');
          if (host.holdWrites !== null) await host.holdWrites;
          host.entries.set(nameOf(args), value);
          return null;
        }
        case 'стереть_секрет':
          host.entries.delete(nameOf(args));
          return null;
        default:
          throw new Error(`command ${name} not allowed`);
      }
    },
  };
  return host;
}
