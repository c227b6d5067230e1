// For tests only: the desktop window's bridge with the commands a test gives. A handler's value is the answer;
// a handler that throws makes the command fail with its text, as the host's refusals do.

import type { HostArgs, TarvelHost } from './host-bridge';

export type HostHandler = (args: HostArgs | undefined) => unknown;

export interface FakeWindowHost extends TarvelHost {
  /** Every command invoked, in order, with its arguments. */
  calls: { name: string; args: HostArgs | undefined }[];
  /** The names of the commands invoked, `это_десктоп` left out. */
  names: () => string[];
}

/** Installs the fake as `window.tarvelHost` and returns it; `это_десктоп` answers true unless a test overrides it. */
export function installWindowHost(handlers: Record<string, HostHandler> = {}): FakeWindowHost {
  const all: Record<string, HostHandler> = { это_десктоп: () => true, ...handlers };
  const host: FakeWindowHost = {
    calls: [],
    names: () => host.calls.map(({ name }) => name).filter((name) => name !== 'это_десктоп'),
    invoke(name, args) {
      host.calls.push({ name, args });
      const handler = all[name];
      if (handler === undefined) return Promise.reject(new Error(`command ${name} not allowed`));
      try {
        return Promise.resolve(handler(args));
      } catch (error) {
        return Promise.reject(error instanceof Error ? error : new Error(String(error)));
      }
    },
  };
  window.tarvelHost = host;
  return host;
}
