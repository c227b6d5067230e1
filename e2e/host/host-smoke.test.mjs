// The real desktop program under Xvfb: bridge, own commands, routes, origin guard, storage, window size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { connect } from './cdp.mjs';
import { freshHome, startHost } from './host-window.mjs';

async function waitForWindow(title, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
    if (title.test(tree)) return;
    await sleep(100);
  }
  throw new Error(`no window ${title} within ${timeoutMs} ms`);
}

// The first truthy value of a check repeated until it holds, or undefined after the time limit.
async function eventually(check, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = check();
    if (value || Date.now() > until) return value;
    await sleep(100);
  }
}

const START = 'tarvel://localhost/index.html';
const bridgeReady = 'typeof window.tarvelHost === "object" && document.querySelector("#root") !== null';
const invoke = (name, args) =>
  `window.tarvelHost.invoke(${JSON.stringify(name)}, ${JSON.stringify(args ?? {})}).then(v => ({ ok: true, v }), e => ({ ok: false, e: String(e) }))`;

let home;
let host;
let page;
// A page of another origin, on loopback.
let foreign;
let foreignUrl;

before(async () => {
  foreign = createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end('<!doctype html><title>foreign</title><p>foreign page</p>');
  });
  await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
  foreignUrl = `http://127.0.0.1:${foreign.address().port}/`;
  home = freshHome();
  host = startHost(home);
  page = await connect(host.port);
  await page.waitFor(bridgeReady);
});

after(async () => {
  page?.close();
  await host?.stop();
  foreign?.close();
});

test('the page is the embedded start page and the host says it is the desktop, every time', async () => {
  assert.equal(await page.evaluate('location.href'), START);
  assert.equal(await page.evaluate('document.title'), 'Тарвел');
  assert.equal(await page.evaluate('document.documentElement.lang'), 'ru');
  for (let i = 0; i < 5; i++) {
    assert.deepEqual(await page.evaluate(invoke('это_десктоп')), { ok: true, v: true });
  }
  // The interface is up: without a stored session it shows the sign-in screen. That it tells the window from a
  // browser through the bridge is seen in session-restore.test.mjs, where the session lives in the credential store.
  await page.waitFor('document.querySelector("input[autocomplete=username]") !== null');
});

test('an unknown or ungranted command is rejected with the shell error', async () => {
  assert.deepEqual(await page.evaluate(invoke('нет_такой_команды')), {
    ok: false,
    e: 'command нет_такой_команды not allowed',
  });
  assert.deepEqual(await page.evaluate(invoke('fs|read_file', { path: '/etc/passwd' })), {
    ok: false,
    e: 'command fs|read_file not allowed',
  });
});

test('the credential commands keep a secret in the real secret service', async () => {
  const name = `tarvel.test.${process.pid}`;
  assert.deepEqual(await page.evaluate(invoke('прочитать_секрет', { имя: name })), { ok: true, v: null });
  assert.deepEqual(await page.evaluate(invoke('записать_секрет', { имя: name, значение: 'токен-1' })), {
    ok: true,
    v: null,
  });
  assert.deepEqual(await page.evaluate(invoke('прочитать_секрет', { имя: name })), { ok: true, v: 'токен-1' });
  await page.evaluate(invoke('записать_секрет', { имя: name, значение: 'токен-2' }));
  assert.deepEqual(await page.evaluate(invoke('прочитать_секрет', { имя: name })), { ok: true, v: 'токен-2' });
  assert.deepEqual(await page.evaluate(invoke('стереть_секрет', { имя: name })), { ok: true, v: null });
  assert.deepEqual(await page.evaluate(invoke('прочитать_секрет', { имя: name })), { ok: true, v: null });
  assert.deepEqual(await page.evaluate(invoke('стереть_секрет', { имя: name })), { ok: true, v: null });
});

test('an inner route reloads the start page', async () => {
  for (const route of ['tarvel://localhost/login', 'tarvel://localhost/people/employees/r/17?tab=docs']) {
    // A new document has loaded once the mark is gone. The address itself is no proof: without a session the
    // interface moves on to /login at once.
    await page.evaluate('window.previousDocument = true');
    await page.send('Page.navigate', { url: route });
    await page.waitFor('window.previousDocument === undefined && document.readyState === "complete"');
    await page.waitFor(bridgeReady);
    assert.equal(await page.evaluate('document.title'), 'Тарвел');
    assert.deepEqual(await page.evaluate(invoke('это_десктоп')), { ok: true, v: true });
  }
});

test('the start page policy blocks injected script and allows no eval', async () => {
  await page.send('Page.navigate', { url: START });
  await page.waitFor(bridgeReady);
  const csp = await page.evaluate(
    'document.querySelector(\'meta[http-equiv="Content-Security-Policy"]\')?.getAttribute("content") ?? ""',
  );
  assert.match(csp, /script-src 'self'/);
  assert.doesNotMatch(csp, /unsafe-eval|script-src[^;]*unsafe-inline/);
  // DevTools' own evaluation is exempt from the policy, so probe it with a script element as an attacker would.
  const outcome = await page.evaluate(`new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', (e) => resolve('blocked ' + e.violatedDirective));
    const s = document.createElement('script');
    s.textContent = 'window.__injected = 1';
    document.head.appendChild(s);
    // An inline script that is allowed runs during appendChild, so this answers at once; a blocked one leaves
    // the answer to the policy's event, however long the machine takes to send it.
    if (window.__injected === 1) resolve('ran 1');
  })`);
  assert.equal(outcome, 'blocked script-src-elem');
});

test('the window never leaves its own origin and no other origin reaches the bridge', async () => {
  await page.evaluate(`location.href = ${JSON.stringify(foreignUrl)}; true`);
  await sleep(1000);
  assert.equal(await page.evaluate('location.origin'), 'tarvel://localhost');

  // A frame of another origin (the start page's policy forbids frames, so lift it for this check only).
  await page.send('Page.setBypassCSP', { enabled: true });
  await page.send('Page.reload');
  await page.waitFor(bridgeReady);
  await page.send('Runtime.enable');
  await page.evaluate(
    `new Promise((resolve) => { const f = document.createElement('iframe'); f.src = ${JSON.stringify(foreignUrl)}; f.onload = () => resolve(true); document.body.appendChild(f); })`,
  );
  // The frame's execution context is announced on the DevTools socket on its own time: wait for it.
  const frameContext = await eventually(() =>
    page.events
      .filter((e) => e.method === 'Runtime.executionContextCreated')
      .map((e) => e.params.context)
      .find((c) => c.origin === foreignUrl.replace(/\/$/, '')),
  );
  assert.ok(frameContext, 'the foreign frame loaded');
  const reach = await page.evaluate(
    'JSON.stringify({ host: typeof window.tarvelHost, qt: typeof qt, parentHost: (() => { try { return typeof parent.tarvelHost; } catch (e) { return e.name; } })() })',
    frameContext.id,
  );
  assert.deepEqual(JSON.parse(reach), { host: 'undefined', qt: 'undefined', parentHost: 'SecurityError' });
  await page.send('Page.setBypassCSP', { enabled: false });
  await page.send('Page.reload');
  await page.waitFor(bridgeReady);
});

test('the window will not shrink below 1024×640', async () => {
  // Under Xvfb there is no window manager to enforce it, so check what the window tells one.
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  const id = tree.split('\n').find((line) => line.includes('"tarvel-desktop"') && /\d+x\d+/.test(line))?.trim().split(' ')[0];
  assert.ok(id, 'the window is on the screen');
  const hints = execFileSync('xprop', ['-id', id, 'WM_NORMAL_HINTS'], { encoding: 'utf8' });
  assert.match(hints, /minimum size: 1024 by 640/);
  const size = await page.evaluate('[window.outerWidth, window.outerHeight]');
  assert.deepEqual(size, [1280, 800]);
});

test('the file writer writes only to the path picked in the save dialog', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'tarvel-save-'));
  // Typed in Latin letters: xdotool types a letter missing from the keyboard map by remapping a spare key for
  // it, and under load such a letter can be lost. What is checked is the path, not the alphabet; Cyrillic still
  // passes through the default name and the refused path below.
  const picked = join(folder, 'svodka');
  const write = (path) =>
    page.evaluate(invoke('fs|write_file', { path, contents: Buffer.from('PK-workbook').toString('base64') }));
  assert.equal((await write(join(folder, 'svodka.xlsx'))).ok, false, 'nothing picked yet');

  const dialog = page.evaluate(
    invoke('dialog|save', { defaultPath: '../../Сводка.xlsx', filters: [{ name: 'Книга Excel', extensions: ['xlsx'] }] }),
  );
  await waitForWindow(/Сохранить как/);
  // Type the folder and a name without the extension; the dialog adds it.
  execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
  execFileSync('xdotool', ['type', '--delay', '15', picked]);
  execFileSync('xdotool', ['key', 'Return']);
  assert.deepEqual(await dialog, { ok: true, v: `${picked}.xlsx` });

  assert.deepEqual(await write(`${picked}.xlsx`), { ok: true, v: null });
  assert.equal(readFileSync(`${picked}.xlsx`, 'utf8'), 'PK-workbook');
  const other = await write(join(folder, 'другой.xlsx'));
  assert.equal(other.ok, false);
  assert.match(other.e, /forbidden path/);
  assert.equal(existsSync(join(folder, 'другой.xlsx')), false);
});

test('local storage written just before SIGTERM survives a restart', async () => {
  await page.send('Page.navigate', { url: START });
  await page.waitFor(bridgeReady);
  const marker = `kept-${Date.now()}`;
  await page.evaluate(`localStorage.setItem('tarvel.test-marker', ${JSON.stringify(marker)}); true`);
  page.close();
  const stopped = await host.stop('SIGTERM');
  assert.equal(stopped.code, 0, `clean exit, got ${JSON.stringify(stopped)}: ${host.stderr()}`);

  host = startHost(home);
  page = await connect(host.port);
  await page.waitFor(bridgeReady);
  assert.equal(await page.evaluate("localStorage.getItem('tarvel.test-marker')"), marker);
});
