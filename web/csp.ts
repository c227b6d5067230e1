import type { Plugin } from 'vite';

// In the desktop window the page's origin is tarvel://localhost. 'self' should match a custom scheme origin,
// but engines have disagreed on that in the past, so the origin is also named outright wherever the page loads
// its own files or talks out.
const DESKTOP_ORIGIN = 'tarvel://localhost';

// Sources per directive. Scripts come only from our own bundle: no 'unsafe-eval' and no 'unsafe-inline', so an
// injected <script> or an eval() anywhere in the bundle fails loudly. Inline styles stay allowed because the
// widget and map libraries set style attributes. connect-src is wide because the organisation's server lives at
// an address the person types in, over HTTP or HTTPS, with its live channel over WS or WSS.
export const CSP_DIRECTIVES = {
  'default-src': ["'self'"],
  'script-src': ["'self'", DESKTOP_ORIGIN],
  'style-src': ["'self'", DESKTOP_ORIGIN, "'unsafe-inline'"],
  'img-src': ["'self'", DESKTOP_ORIGIN, 'data:', 'blob:', 'https:'],
  'font-src': ["'self'", DESKTOP_ORIGIN, 'data:'],
  'connect-src': ["'self'", DESKTOP_ORIGIN, 'http:', 'https:', 'ws:', 'wss:'],
  'worker-src': ["'self'", 'blob:'],
  'object-src': ["'none'"],
  'base-uri': ["'self'"],
  'form-action': ["'none'"],
  'frame-src': ["'none'"],
} as const satisfies Record<string, readonly string[]>;

export const CONTENT_SECURITY_POLICY: string = Object.entries(CSP_DIRECTIVES)
  .map(([directive, sources]) => `${directive} ${sources.join(' ')}`)
  .join('; ');

function escapeAttribute(value: string): string {
  return value.replaceAll('&', '&amp;').replaceAll('"', '&quot;').replaceAll('<', '&lt;');
}

// Only the production build gets the policy: the dev server's React refresh preamble is an inline script that
// the policy would block. The tag goes right after <meta charset>, which must stay first, and before every
// script and style sheet, so that the policy is in force before anything loads.
export function contentSecurityPolicy(): Plugin {
  const tag = `<meta http-equiv="Content-Security-Policy" content="${escapeAttribute(CONTENT_SECURITY_POLICY)}" />`;
  return {
    name: 'tarvel-content-security-policy',
    apply: 'build',
    transformIndexHtml: {
      order: 'pre',
      handler: (html) => {
        const charset = /<meta\s+charset=[^>]*>/i.exec(html);
        if (charset === null) {
          throw new Error('index.html has no <meta charset>: the security policy has nowhere to go');
        }
        const at = charset.index + charset[0].length;
        return `${html.slice(0, at)}\n    ${tag}${html.slice(at)}`;
      },
    },
  };
}
