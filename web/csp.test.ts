// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { CONTENT_SECURITY_POLICY } from './csp.ts';

// Read the policy back from the very string that goes into the page, so a slip in how it is put together
// (a lost separator, a doubled directive) shows up here and not as a blank desktop window.
function parsePolicy(policy: string): Map<string, string[]> {
  const directives = new Map<string, string[]>();
  for (const part of policy.split(';')) {
    const [name, ...sources] = part.trim().split(/\s+/);
    if (name === undefined || name === '') continue;
    expect(directives.has(name), `directive ${name} appears twice`).toBe(false);
    directives.set(name, sources);
  }
  return directives;
}

const policy = parsePolicy(CONTENT_SECURITY_POLICY);

function decodeEntities(text: string): string {
  return text
    .replace(/&#(\d+);/g, (_, code: string) => String.fromCharCode(Number(code)))
    .replaceAll('&quot;', '"')
    .replaceAll('&lt;', '<')
    .replaceAll('&amp;', '&');
}

describe('content security policy', () => {
  const expected: [directive: string, sources: string[]][] = [
    ['default-src', ["'self'"]],
    ['script-src', ["'self'", 'tarvel://localhost']],
    ['style-src', ["'self'", 'tarvel://localhost', "'unsafe-inline'"]],
    ['img-src', ["'self'", 'tarvel://localhost', 'data:', 'blob:', 'https:']],
    ['font-src', ["'self'", 'tarvel://localhost', 'data:']],
    ['connect-src', ["'self'", 'tarvel://localhost', 'http:', 'https:', 'ws:', 'wss:']],
    ['worker-src', ["'self'", 'blob:']],
    ['object-src', ["'none'"]],
    ['base-uri', ["'self'"]],
    ['form-action', ["'none'"]],
    ['frame-src', ["'none'"]],
  ];

  it.each(expected)('%s allows exactly %j', (directive, sources) => {
    expect([...(policy.get(directive) ?? [])].sort()).toEqual([...sources].sort());
  });

  it('has no directive beyond the expected ones', () => {
    expect([...policy.keys()].sort()).toEqual(expected.map(([directive]) => directive).sort());
  });

  const forbidden: [what: string, directive: string, source: string][] = [
    ['eval anywhere', '*', "'unsafe-eval'"],
    ['WebAssembly eval anywhere', '*', "'wasm-unsafe-eval'"],
    ['a wildcard source anywhere', '*', '*'],
    ['inline scripts', 'script-src', "'unsafe-inline'"],
    ['scripts from data: addresses', 'script-src', 'data:'],
    ['scripts from blob: addresses', 'script-src', 'blob:'],
    ['scripts from any https host', 'script-src', 'https:'],
  ];

  it.each(forbidden)('forbids %s', (_what, directive, source) => {
    const lists = directive === '*' ? [...policy.values()] : [policy.get(directive) ?? []];
    for (const sources of lists) {
      expect(sources).not.toContain(source);
    }
  });
});

describe('built page', () => {
  it('carries the policy before any script and has no inline script the policy would block', async () => {
    const { build } = await import('vite');
    const result = await build({
      root: import.meta.dirname,
      logLevel: 'silent',
      build: { write: false },
    });
    const outputs = Array.isArray(result) ? result : [result];
    const html = outputs
      .flatMap((output) => ('output' in output ? output.output : []))
      .find((file) => file.fileName === 'index.html');
    expect(html?.type).toBe('asset');
    const source = html?.type === 'asset' ? String(html.source) : '';

    const tags = [...source.matchAll(/<(meta|script|link|style)\b([^>]*)>/g)].map(([, name, attributes]) => ({
      name,
      attributes: attributes ?? '',
    }));
    const policyTags = tags.filter(({ attributes }) =>
      /http-equiv="Content-Security-Policy"/i.test(attributes),
    );
    expect(policyTags).toHaveLength(1);
    const content = /content="([^"]*)"/.exec(policyTags[0]?.attributes ?? '')?.[1] ?? '';
    expect(decodeEntities(content)).toBe(CONTENT_SECURITY_POLICY);
    // <meta charset> first, then the policy, then everything that loads.
    expect(tags[0]?.attributes).toMatch(/charset=/i);
    expect(tags[1]).toBe(policyTags[0]);

    const scripts = [...source.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)];
    expect(scripts.length).toBeGreaterThan(0);
    for (const [, attributes, body] of scripts) {
      expect(attributes).toMatch(/\bsrc="\/assets\/[^"]+\.js"/);
      expect(body?.trim()).toBe('');
    }
  }, 60_000);

  it('is not added by the dev server, whose React refresh preamble is an inline script', async () => {
    const { resolveConfig } = await import('vite');
    const served = await resolveConfig({ root: import.meta.dirname, logLevel: 'silent' }, 'serve');
    const built = await resolveConfig({ root: import.meta.dirname, logLevel: 'silent' }, 'build');
    const names = (config: typeof served) => config.plugins.map((plugin) => plugin.name);
    expect(names(built)).toContain('tarvel-content-security-policy');
    expect(names(served)).not.toContain('tarvel-content-security-policy');
  });
});
