// For tests only: the desktop window's bridge with its credential commands over an in-memory store.

import type { HostArgs, TarvelHost } from '@/shared/desktop/host-bridge';

export interface FakeHost extends TarvelHost {
  /** The credential store's entries by name. */
  entries: Map<string, string>;
  /** Names of the commands invoked, in order. */
  calls: string[];
  /** When set, every credential command fails with this text. */
  failing: string | null;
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
    invoke(name, args) {
      host.calls.push(name);
      if (name === 'это_десктоп') return Promise.resolve(true);
      if (host.failing !== null) return Promise.reject(new Error(host.failing));
      switch (name) {
        case 'прочитать_секрет':
          return Promise.resolve(host.entries.get(nameOf(args)) ?? null);
        case 'записать_секрет': {
          const value = args?.значение;
          if (typeof value !== 'string') return Promise.reject(new Error('нет значения'));
          host.entries.set(nameOf(args), value);
          return Promise.resolve(null);
        }
        case 'стереть_секрет':
          host.entries.delete(nameOf(args));
          return Promise.resolve(null);
        default:
          return Promise.reject(new Error(`command ${name} not allowed`));
      }
    },
  };
  return host;
}
