// What the benchmarks of bench/ share: the builds they measure, a demo server on a fresh data directory, signing
// in to it, Debian's Chromium started the same way for every browser-side figure, and the quantiles they print.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const ROOT = resolve(import.meta.dirname, '..');
export const SERVER_BINARY =
  process.env.TARVEL_DEMO_SERVER ?? join(ROOT, 'build', 'bin', 'tarvel-demo-server');
export const WEB_DIST = process.env.TARVEL_WEB_DIST ?? join(ROOT, 'web', 'dist');

/** The value below which the share q of the values lie (q = 0.5 is the median). */
export const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
};
export const median = (values) => quantile(values, 0.5);
export const ms = (value) => `${value.toFixed(1)} ms`;

/**
 * A demo server on a free loopback port with a fresh data directory, removed when it stops. `login` is the demo
 * account the bench signs in as; `scale` and `web` (serve the built interface) are passed on when given.
 */
export async function startDemoServer({
  login = 'finance',
  scale,
  web = false,
  prefix = 'tarvel-bench-',
} = {}) {
  const data = mkdtempSync(join(tmpdir(), prefix));
  const args = ['--host', '127.0.0.1', '--port', '0', '--data', data];
  if (scale !== undefined) args.push('--seed', '1', '--scale', String(scale));
  if (web) args.push('--web', WEB_DIST);
  const child = spawn(SERVER_BINARY, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = once(child, 'exit');
  let printed = '';
  const url = await new Promise((done, fail) => {
    child.once('exit', (code) => fail(new Error(`the demo server exited with ${code}`)));
    child.stdout.on('data', (chunk) => {
      printed += chunk;
      const address = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(printed);
      if (address) done(address[1]);
    });
  });
  const phrase = readFileSync(join(data, 'demo-accounts.txt'), 'utf8')
    .split('\n')
    .find((line) => line.startsWith(`${login}\t`))
    .split('\t')[1];
  return {
    url,
    login,
    phrase,
    /** The sign-in answer: access and renewal tokens. */
    async signIn() {
      const answer = await fetch(`${url}/api/v1/auth/login`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ login, password: phrase, device_kind: 'web' }),
      });
      if (!answer.ok) throw new Error(`sign-in failed: ${answer.status}`);
      return answer.json();
    },
    async get(token, path) {
      const answer = await fetch(`${url}${path}`, { headers: { Authorization: `Bearer ${token}` } });
      if (!answer.ok) throw new Error(`${path}: ${answer.status}`);
      return answer.json();
    },
    /** A command with a JSON body; resolves with the answer's JSON, or fails with the server's message. */
    async send(token, method, path, body) {
      const answer = await fetch(`${url}${path}`, {
        method,
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
      });
      if (!answer.ok) throw new Error(`${method} ${path}: ${answer.status} ${await answer.text()}`);
      return answer.json();
    },
    async stop() {
      child.kill('SIGTERM');
      await exited;
      rmSync(data, { recursive: true, force: true });
    },
  };
}

/** Debian's Chromium, without the background work that would land inside a measured frame. */
export function launchChromium() {
  const { chromium } = createRequire(new URL('../e2e/package.json', import.meta.url))('@playwright/test');
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/**
 * Runs in the page before its own scripts (page.addInitScript): stands in for the desktop window's credential
 * store with its host commands, seeded with a renewal token for the server, so the page restores its session as
 * it does after a restart.
 */
export function standInDesktop({ token, address }) {
  const secrets = new Map([['tarvel.auth.refresh', JSON.stringify({ token, address })]]);
  window.tarvelHost = {
    invoke(name, args) {
      if (name === 'это_десктоп') return Promise.resolve(true);
      if (name === 'прочитать_секрет') return Promise.resolve(secrets.get(args.имя) ?? null);
      if (name === 'записать_секрет') return Promise.resolve(void secrets.set(args.имя, args.значение));
      if (name === 'стереть_секрет') return Promise.resolve(void secrets.delete(args.имя));
      return Promise.reject(new Error(`command ${name} not allowed`));
    },
  };
}
