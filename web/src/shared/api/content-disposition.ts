// The name travels from the server's header into the native save dialog as the proposed file name. It is
// outside data: a name such as "../../Library/LaunchAgents/x.plist" or one with a line break in it must not reach
// the dialog, where a hurried click would write somewhere the person never chose.

// C0 and C1 control characters and DEL: invisible in the dialog, and a line break can fake a second line.
// eslint-disable-next-line no-control-regex -- matching control characters is the point
const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f-\u009f]/g;

/**
 * Keeps only the last path segment of a name, without control characters and without leading dots (a leading
 * dot hides the file on macOS, and ".." is a folder step, not a name). An empty result gives the fallback.
 */
export function safeFileName(name: string, fallback: string): string {
  const segments = name.replace(CONTROL_CHARACTERS, '').split(/[/\\]/);
  const last = (segments.at(-1) ?? '').replace(/^[.\s]+/, '').trim();
  return last === '' ? fallback : last;
}

// RFC 5987 allows a language between the two quotes; servers usually leave it empty.
const EXTENDED_NAME = /(?:^|;)\s*filename\*\s*=\s*UTF-8'[^']*'([^;]*)/i;
const PLAIN_NAME = /(?:^|;)\s*filename\s*=\s*"?([^";]*)/i;

function decodedExtendedName(header: string): string | undefined {
  const encoded = EXTENDED_NAME.exec(header)?.[1]?.trim();
  if (encoded === undefined || encoded === '') return undefined;
  try {
    return decodeURIComponent(encoded);
  } catch {
    // A broken percent sequence: the plain name is the server's own fallback for exactly this case.
    return undefined;
  }
}

/**
 * The name of a downloaded file. The UTF-8 form wins because it is the only one that carries Cyrillic names
 * intact; the plain form is what older servers and proxies leave.
 */
export function fileNameFromContentDisposition(header: string | null, fallback: string): string {
  const safeFallback = safeFileName(fallback, 'file');
  if (header === null) return safeFallback;
  const name = decodedExtendedName(header) ?? PLAIN_NAME.exec(header)?.[1];
  return name === undefined ? safeFallback : safeFileName(name, safeFallback);
}
