// The desktop host installs `window.tarvelHost` before any page script runs. In an ordinary browser (development,
// end-to-end tests, a demo) it is absent, and every native feature must degrade instead of breaking the page.

export type HostArgs = Record<string, unknown>;

export interface TarvelHost {
  invoke(name: string, args?: HostArgs): Promise<unknown>;
}

declare global {
  interface Window {
    tarvelHost?: TarvelHost;
  }
}

export const NOT_IN_DESKTOP_WINDOW = 'не в окне программы';

// The host answers a refused command with its error text rather than an Error, and a caller should be able
// to show `error.message` whatever happened on the other side of the bridge.
function asError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

export function hostInvoke(name: string, args?: HostArgs): Promise<unknown> {
  const host = window.tarvelHost;
  if (host === undefined) {
    return Promise.reject(new Error(NOT_IN_DESKTOP_WINDOW));
  }
  try {
    return host.invoke(name, args).catch((reason: unknown) => {
      throw asError(reason);
    });
  } catch (reason) {
    return Promise.reject(asError(reason));
  }
}

let desktopWindow: Promise<boolean> | undefined;

// Where the page runs does not change while it is open, so the host is asked once. Any failure to answer
// (no host, a refusal, a broken bridge) means we cannot rely on native features: treat it as a browser.
export function isDesktopWindow(): Promise<boolean> {
  desktopWindow ??= hostInvoke('это_десктоп').then(
    (answer) => answer === true,
    () => false,
  );
  return desktopWindow;
}
