// The real desktop program under Xvfb against a demo server: a person signs in, quits, starts the program again
// and is back, signed in, with the previous data on screen at once. The renewal token lives in the real secret
// service, never in the page's storage.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { connect } from './cdp.mjs';
import { freshHome, repoRoot, startHost } from './host-window.mjs';

const START = 'tarvel://localhost/index.html';
const ENTRY = 'tarvel.auth.refresh';
const serverBinary = process.env.TARVEL_DEMO_SERVER ?? join(repoRoot, 'build', 'bin', 'tarvel-demo-server');

// A demo server on a free loopback port with a fresh data directory; it lets the page of tarvel://localhost in.
async function startDemoServer() {
  const data = mkdtempSync(join(tmpdir(), 'tarvel-host-server-'));
  const child = spawn(serverBinary, ['--host', '127.0.0.1', '--port', '0', '--data', data], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let printed = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the demo server did not start: ${printed}`)), 30000);
    const read = (chunk) => {
      printed += chunk;
      const address = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(printed);
      if (address) {
        clearTimeout(timer);
        resolve(address[1]);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
  });
  const accounts = new Map(
    readFileSync(join(data, 'demo-accounts.txt'), 'utf8')
      .split('\n')
      .filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => line.split('\t'))
      .map(([login, phrase, , name]) => [login, { phrase, name }]),
  );
  return {
    url,
    accounts,
    async stop() {
      child.kill('SIGTERM');
      await exited;
      rmSync(data, { recursive: true, force: true });
    },
  };
}

const invoke = (name, args) =>
  `window.tarvelHost.invoke(${JSON.stringify(name)}, ${JSON.stringify(args ?? {})})`;
const signInShown = 'document.querySelector("input[autocomplete=username]") !== null';
const rowsShown = `(() => {
  // Each desk row's person name, which the stored copy holds as it came from the server.
  const rows = [...document.querySelectorAll('main li .person-row__name')].map((name) => name.textContent);
  return rows.length > 0 && document.querySelector('button[aria-label="Выйти"]') !== null ? rows : null;
})()`;

async function type(page, selector, text) {
  await page.evaluate(`document.querySelector(${JSON.stringify(selector)}).focus(); true`);
  await page.send('Input.insertText', { text });
}

let server;
let home;
let host;
let page;

before(async () => {
  server = await startDemoServer();
  home = freshHome();
  host = startHost(home);
  page = await connect(host.port);
  await page.waitFor('typeof window.tarvelHost === "object" && document.querySelector("#root") !== null');
});

after(async () => {
  page?.close();
  await host?.stop();
  await server?.stop();
});

test('signed in once, the program starts again signed in with the data on its first frame', async () => {
  const finance = server.accounts.get('finance');
  assert.ok(finance, 'the demo server wrote its accounts');

  // Point the program at the demo server, as the address panel would.
  await page.evaluate(`localStorage.setItem('tarvel.server-address', ${JSON.stringify(server.url)}); true`);
  await page.send('Page.navigate', { url: START });
  await page.waitFor(signInShown);
  await type(page, 'input[autocomplete=username]', 'finance');
  await type(page, 'input[autocomplete=current-password]', finance.phrase);
  await page.evaluate('document.querySelector("button[type=submit]").click(); true');

  const rows = await page.waitFor(rowsShown);
  assert.equal(await page.evaluate('location.pathname'), '/money/accountable');
  assert.ok((await page.evaluate('document.body.textContent')).includes(finance.name));
  // The stored copy is written up to a second after the data arrive.
  await page.waitFor(
    `(localStorage.getItem('tarvel.query-cache') ?? '').includes(${JSON.stringify(rows[0])})`,
  );

  const secret = JSON.parse(await page.evaluate(invoke('прочитать_секрет', { имя: ENTRY })));
  assert.equal(secret.address, server.url);
  assert.ok(secret.token.length > 20);
  const plain = await page.evaluate('JSON.stringify(Object.entries(localStorage))');
  assert.ok(!plain.includes(secret.token), 'the renewal token is not in local storage');

  page.close();
  const stopped = await host.stop('SIGTERM');
  assert.equal(stopped.code, 0, `clean exit: ${host.stderr()}`);

  host = startHost(home);
  page = await connect(host.port);
  assert.deepEqual(await page.waitFor(rowsShown), rows);
  assert.ok((await page.evaluate('document.body.textContent')).includes(finance.name));
  const renewed = JSON.parse(await page.evaluate(invoke('прочитать_секрет', { имя: ENTRY })));
  assert.notEqual(renewed.token, secret.token, 'the restore turned the renewal token over');

  // The same start once more, now watched from the first script on and with the list's requests cut off, so
  // that any row on screen comes from the stored copy. The first moment the signed-in screen exists, its rows
  // must already be there.
  // The engine runs scripts for new documents only with the page domain enabled.
  await page.send('Page.enable');
  await page.send('Network.enable');
  await page.send('Network.setBlockedURLs', { urls: ['*/api/v1/accountable*'] });
  await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `new MutationObserver((changes, watch) => {
      // The section's own code arrives a moment after the frame; its first drawn frame is the one that counts.
      if (document.querySelector('button[aria-label="Выйти"]') === null) return;
      if (document.querySelector('main h1') === null) return;
      window.firstSignedInFrame = { rows: document.querySelectorAll('main li .person-row__name').length };
      watch.disconnect();
    }).observe(document, { childList: true, subtree: true });`,
  });
  await page.send('Page.navigate', { url: START });
  await page.waitFor('window.firstSignedInFrame !== undefined');
  const first = await page.evaluate('window.firstSignedInFrame');
  assert.equal(first.rows, rows.length);
  assert.deepEqual(await page.waitFor(rowsShown), rows);
});
