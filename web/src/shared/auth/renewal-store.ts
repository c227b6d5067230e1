// Where the renewal token lives: the one thing that lets a session survive a restart, and a secret.
//
// In the desktop window it is kept in the operating system's credential store through the host's credential
// commands, never in the page's local storage, which is a plain file in the profile. In an ordinary browser
// (development) there is no such store, and the token stays in memory: the session does not survive a reload.
// A failing store is never reported; the session then simply does not survive a restart.
//
// The token belongs to the server that issued it, so the entry keeps that server's address beside the token:
// after the person points the client at another server, the token must not be sent there.

import { serverAddress } from '@/shared/api/server-address';
import { hostInvoke, isDesktopWindow } from '@/shared/desktop/host-bridge';

/** The entry name in the credential store, and the local storage key an older client kept the token under. */
export const RENEWAL_ENTRY = 'tarvel.auth.refresh';

export interface StoredRenewal {
  token: string;
  /** The server address that issued the token. */
  address: string;
}

// What this run knows: undefined until the store has been read once, null when there is no token. The store is
// read once per run; after that this copy is the truth, so a store that failed to take a new token cannot hand
// back a spent one in the middle of work.
let known: StoredRenewal | null | undefined;

// Reads and writes go one after another: a read always sees the write issued before it, and two writes cannot
// land in the store in the wrong order.
let queue: Promise<unknown> = Promise.resolve();

function serially<T>(operation: () => Promise<T>): Promise<T> {
  const run = queue.then(operation, operation);
  queue = run.catch(() => undefined);
  return run;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function encode(renewal: StoredRenewal): string {
  return JSON.stringify({ token: renewal.token, address: renewal.address });
}

function decode(value: unknown): StoredRenewal | null {
  if (typeof value !== 'string' || value === '') return null;
  try {
    const parsed: unknown = JSON.parse(value);
    if (
      isRecord(parsed) &&
      typeof parsed.token === 'string' &&
      parsed.token !== '' &&
      typeof parsed.address === 'string'
    ) {
      return { token: parsed.token, address: parsed.address };
    }
  } catch {
    // Not ours in this form: a bare token, see below.
  }
  // A bare token, as an older client wrote it. That client talked to one server at a time, the one in force.
  return { token: value, address: serverAddress() };
}

// An older client kept the token in local storage. The first reading takes it out of there for good; the
// caller moves it into the credential store if that has no entry yet.
function takeLegacyToken(): string | null {
  try {
    const value = localStorage.getItem(RENEWAL_ENTRY);
    if (value !== null) localStorage.removeItem(RENEWAL_ENTRY);
    return value === '' ? null : value;
  } catch {
    return null;
  }
}

async function readCredentialStore(): Promise<StoredRenewal | null> {
  const legacy = takeLegacyToken();
  let stored: StoredRenewal | null;
  try {
    stored = decode(await hostInvoke('прочитать_секрет', { имя: RENEWAL_ENTRY }));
  } catch {
    // The store cannot be read: the session cannot be restored, and nothing is said about it.
    stored = null;
  }
  if (stored !== null || legacy === null) return stored;
  const moved = decode(legacy);
  if (moved !== null) await writeCredentialStore(moved);
  return moved;
}

async function writeCredentialStore(renewal: StoredRenewal): Promise<void> {
  try {
    await hostInvoke('записать_секрет', { имя: RENEWAL_ENTRY, значение: encode(renewal) });
  } catch {
    // Not reported: the session works on for this run from memory and does not survive a restart.
  }
}

async function eraseCredentialStore(): Promise<void> {
  try {
    await hostInvoke('стереть_секрет', { имя: RENEWAL_ENTRY });
  } catch {
    // Not reported: this run already forgot the token, and a spent one left behind is refused by the server.
  }
}

/** The stored renewal token with the address that issued it, or null. Never fails. */
export function readRenewal(): Promise<StoredRenewal | null> {
  return serially(async () => {
    if (known !== undefined) return known;
    if (await isDesktopWindow()) {
      known = await readCredentialStore();
    } else {
      // A browser keeps no secret on disk; a token an older client left in local storage is taken out of it
      // and kept for this page only.
      known = decode(takeLegacyToken());
    }
    return known;
  });
}

/** Replaces the stored renewal token. Never fails. */
export function keepRenewal(renewal: StoredRenewal): Promise<void> {
  return serially(async () => {
    known = { ...renewal };
    if (await isDesktopWindow()) await writeCredentialStore(renewal);
  });
}

/** Deletes the stored renewal token. Never fails. */
export function dropRenewal(): Promise<void> {
  return serially(async () => {
    known = null;
    // Also the copy an older client may have left behind, so no secret stays in plain storage.
    takeLegacyToken();
    if (await isDesktopWindow()) await eraseCredentialStore();
  });
}
