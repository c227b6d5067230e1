// Where the organisation's server lives. The client is installed once and then pointed at one of several
// servers (a demonstration, a trial, the real one), so the address is kept on the machine instead of built in.
// Every request reads it afresh, so a new address takes effect on the next request without a restart.

declare global {
  interface Window {
    /**
     * What the desktop window was built with, set before any page script runs. Its address is the one build
     * setting of a release made for one organisation (the window's TARVEL_DEFAULT_SERVER_ADDRESS); empty means
     * none. Absent in an ordinary browser.
     */
    readonly tarvelBuild?: { readonly defaultServerAddress?: unknown };
  }
}

export const SERVER_ADDRESS_STORAGE_KEY = 'tarvel.server-address';
/** The demo server's own default address, so a fresh development set-up finds it with nothing to configure. */
export const DEVELOPMENT_FALLBACK_ADDRESS = 'http://127.0.0.1:55800';
export const HEALTH_PATH = '/api/v1/health';
export const CHECK_TIMEOUT_MS = 5000;

// Set only after a storage write failed: the person's choice still holds until the program is closed. The empty
// string here means "removed", which must win over whatever the storage still holds.
let unstoredAddress: string | undefined;

const HAS_SCHEME = /^https?:\/\//i;
// Loopback and bare IPv4 addresses are what a LAN server without a certificate is reached by; anything that
// looks like a host name is assumed to sit behind HTTPS. A path after the address defeats the rule on purpose:
// such an address is a proxied deployment, and those have certificates.
const PLAIN_HTTP_HOST = /^(?:localhost|127\.0\.0\.1|[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+)(?::[0-9]+)?$/i;

export function normalizeServerAddress(typed: string): string {
  const address = typed.trim().replace(/\/+$/, '');
  if (address === '' || HAS_SCHEME.test(address)) return address;
  return `${PLAIN_HTTP_HOST.test(address) ? 'http' : 'https'}://${address}`;
}

function storedAddress(): string {
  if (unstoredAddress !== undefined) return unstoredAddress;
  try {
    // Normalised again on the way out, so a value written by hand or by an older client cannot break paths.
    return normalizeServerAddress(localStorage.getItem(SERVER_ADDRESS_STORAGE_KEY) ?? '');
  } catch {
    // Storage can refuse to be read (a profile locked by another window, a browser in strict privacy mode).
    return '';
  }
}

function buildDefaultAddress(): string {
  const configured = window.tarvelBuild?.defaultServerAddress;
  return typeof configured === 'string' ? normalizeServerAddress(configured) : '';
}

// A built interface served over the web by the server itself talks to that same server. In the desktop window
// the page comes from the host's own scheme, and in development from Vite's server, and neither is the API.
function sameOriginApplies(): boolean {
  const { protocol } = window.location;
  return import.meta.env.PROD && (protocol === 'http:' || protocol === 'https:');
}

/** The address in force now. The empty string means the page's own origin: paths are used as they are. */
export function serverAddress(): string {
  const stored = storedAddress();
  if (stored !== '') return stored;
  const buildDefault = buildDefaultAddress();
  if (buildDefault !== '') return buildDefault;
  return sameOriginApplies() ? '' : DEVELOPMENT_FALLBACK_ADDRESS;
}

export function serverAddressIsCustom(): boolean {
  return storedAddress() !== '';
}

/** Stores the normalised address; an empty one removes it, so the build's own address is in force again. */
export function setServerAddress(typed: string): void {
  const address = normalizeServerAddress(typed);
  try {
    if (address === '') {
      localStorage.removeItem(SERVER_ADDRESS_STORAGE_KEY);
    } else {
      localStorage.setItem(SERVER_ADDRESS_STORAGE_KEY, address);
    }
    unstoredAddress = undefined;
  } catch {
    // Not reported: the person cannot fix a full or locked storage from here, and the address still works
    // for this run.
    unstoredAddress = address;
  }
}

export interface AddressCheck {
  ok: boolean;
  reason?: string;
}

const TIMED_OUT: AddressCheck = Object.freeze({
  ok: false,
  reason: 'сервер не ответил за пять секунд: проверьте адрес и сеть',
});
const NOBODY_ANSWERS: AddressCheck = Object.freeze({
  ok: false,
  reason: 'по этому адресу никто не отвечает',
});
const NOT_OUR_SERVER: AddressCheck = Object.freeze({
  ok: false,
  reason: 'по адресу отвечает не сервер Тарвела',
});

function isObjectWithStatus(body: unknown): boolean {
  return typeof body === 'object' && body !== null && !Array.isArray(body) && 'status' in body;
}

/**
 * Asks the address whether this system's server answers there, before the address is stored: a stored typo
 * would later show up as a connection error on sign-in, and the cause would be sought elsewhere. It goes around
 * the API client on purpose: no token, no renewal, and a time-out of its own. Never throws.
 */
export async function checkServerAddress(typed: string): Promise<AddressCheck> {
  const address = normalizeServerAddress(typed);
  if (address === '') return { ok: false, reason: 'адрес пустой' };

  // Nothing but the timer aborts this controller, so an aborted signal means the time ran out.
  const controller = new AbortController();
  const timer = setTimeout(() => {
    controller.abort();
  }, CHECK_TIMEOUT_MS);
  try {
    const response = await fetch(`${address}${HEALTH_PATH}`, {
      signal: controller.signal,
      cache: 'no-store',
      credentials: 'omit',
    });
    if (!response.ok) return { ok: false, reason: `сервер ответил ${response.status}` };
    // Read inside the time-out as well: a server that sends its headers and then stalls is no better.
    const text = await response.text();
    let body: unknown;
    try {
      body = JSON.parse(text);
    } catch {
      return NOT_OUR_SERVER;
    }
    // Only the member's presence is asked for: the health answer's values may grow, its name will not.
    return isObjectWithStatus(body) ? { ok: true } : NOT_OUR_SERVER;
  } catch {
    return controller.signal.aborted ? TIMED_OUT : NOBODY_ANSWERS;
  } finally {
    clearTimeout(timer);
  }
}
