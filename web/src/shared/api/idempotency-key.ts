const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';
// The largest multiple of 36 below 256: bytes at or above it are drawn again, so every character is equally likely.
const UNBIASED_LIMIT = 252;

function randomBase36(length: number): string {
  let text = '';
  const bytes = new Uint8Array(length * 2);
  while (text.length < length) {
    crypto.getRandomValues(bytes);
    for (const byte of bytes) {
      if (byte < UNBIASED_LIMIT && text.length < length) text += BASE36.charAt(byte % 36);
    }
  }
  return text;
}

/**
 * A key for one form's command: the server answers a repeated key with the record it made the first time, so a
 * double click or a retry after a lost answer never creates a second record. The caller keeps the key as long as
 * the form, not the request.
 *
 * `crypto.randomUUID` exists only in secure contexts, and a server reached by a bare LAN address over plain HTTP
 * serves the page in an insecure one; the fallback still gives a key no other form will produce.
 */
export function newIdempotencyKey(): string {
  if (typeof crypto.randomUUID === 'function') {
    return crypto.randomUUID();
  }
  return `tarvel-${Date.now().toString(36)}-${randomBase36(8)}`;
}
