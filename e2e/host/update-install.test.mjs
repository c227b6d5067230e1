// The self-update of the real desktop program, end to end: the installed 1.0.1 finds 1.0.2 on its HTTPS
// update address, downloads the package, checks its signature and offers it on the update strip; "Обновить"
// swaps the program's folder for the package's content and restarts into it. Both programs come from
// scripts/build-update-variant (their update address, trusted authority and update key are the test's own);
// TARVEL_UPDATE_VARIANT names that folder. Packages are made by scripts/pack-update, the release tooling's
// packer.
//
// The restarted program inherits the DevTools port of the old one, which the old engine still holds while the
// new one starts. So the package carries, next to the real 1.0.2 program, a launcher in the program's place
// that records that it ran from the swapped folder and starts 1.0.2 on a port of its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:https';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync, chmodSync } from 'node:fs';
import { basename, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { connect } from './cdp.mjs';
import { freshHome, repoRoot, startHost } from './host-window.mjs';

const variant = process.env.TARVEL_UPDATE_VARIANT;
const bridgeReady = 'typeof window.tarvelHost === "object" && document.querySelector("#root") !== null';
const invoke = (name, args) =>
  `window.tarvelHost.invoke(${JSON.stringify(name)}, ${JSON.stringify(args ?? {})}).then(v => ({ ok: true, v }), e => ({ ok: false, e: String(e) }))`;

let root;
let server;
// What the update address serves, path → bytes; each test puts its own release in.
const served = new Map();
const running = [];

function sh(command, args, options = {}) {
  return execFileSync(command, args, { encoding: 'utf8', ...options });
}

// Packs `files` (name → { text | from, mode }) with the release packer and serves the release at /app/.
function publishRelease({ version, files, secretKey, tamper = false }) {
  const stage = join(root, `stage-${version}`);
  mkdirSync(stage, { recursive: true });
  for (const [name, { text, from, mode }] of Object.entries(files)) {
    if (from) copyFileSync(from, join(stage, name));
    else writeFileSync(join(stage, name), text);
    chmodSync(join(stage, name), mode ?? 0o644);
  }
  const port = readFileSync(join(variant, 'port'), 'utf8').trim();
  const out = join(root, `release-${version}`);
  const packagePath = sh(join(repoRoot, 'scripts', 'pack-update'), [
    '--version', version,
    '--base-url', `https://127.0.0.1:${port}/app`,
    '--secret-key', secretKey,
    '--program-dir', stage,
    '--notes', `Версия ${version}`,
    '--out', out,
  ]).trim();
  let bytes = readFileSync(packagePath);
  if (tamper) bytes = Buffer.concat([bytes, Buffer.from('tail added after signing')]);
  served.set(`/app/${basename(packagePath)}`, bytes);
  served.set('/app/latest.json', readFileSync(join(out, 'latest.json')));
}

// An installed copy of the 1.0.1 program in a folder of its own, as a person would have it.
function installOldVersion(name) {
  const app = join(root, name);
  mkdirSync(app, { recursive: true });
  copyFileSync(join(variant, '1.0.1', 'tarvel'), join(app, 'tarvel'));
  chmodSync(join(app, 'tarvel'), 0o755);
  writeFileSync(join(app, 'VERSION'), '1.0.1\n');
  return app;
}

function start(home, binary, env = {}) {
  const saved = { ...process.env };
  Object.assign(process.env, env);
  try {
    const host = startHost(home, binary);
    running.push(host);
    return host;
  } finally {
    for (const key of Object.keys(env)) {
      if (saved[key] === undefined) delete process.env[key];
      else process.env[key] = saved[key];
    }
  }
}

async function waitForFile(path, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (existsSync(path)) return readFileSync(path, 'utf8');
    await sleep(100);
  }
  throw new Error(`${path} did not appear within ${timeoutMs} ms`);
}

before(async () => {
  assert.ok(variant, 'TARVEL_UPDATE_VARIANT is not set: build it with scripts/build-update-variant');
  root = freshHome();
  const port = Number(readFileSync(join(variant, 'port'), 'utf8').trim());
  server = createServer(
    { key: readFileSync(join(variant, 'keys', 'server.key')), cert: readFileSync(join(variant, 'keys', 'server.pem')) },
    (req, res) => {
      const body = served.get(req.url ?? '');
      if (!body) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'content-length': body.length }).end(body);
    },
  );
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
});

after(async () => {
  for (const host of running) {
    await host.stop().catch(() => {});
  }
  // The restarted program is not our child: it was started by the old one through the shell.
  for (const pidFile of ['relaunched.pid']) {
    const path = join(root ?? '', pidFile);
    if (root && existsSync(path)) {
      try {
        process.kill(Number(readFileSync(path, 'utf8')), 'SIGTERM');
      } catch {
        // already gone
      }
    }
  }
  server?.close();
});

test('a signed newer version is offered on the strip, installed over the program and started in its place', async () => {
  const app = installOldVersion('app');
  const home = freshHome();
  const marker = join(root, 'relaunched.txt');
  const relaunchPort = 9700 + (process.pid % 200);
  // The package's "program": records that it ran from the swapped folder, then brings the window up again
  // from the real program it carries.
  const launcher = [
    '#!/bin/sh',
    'here="$(cd "$(dirname "$0")" && pwd)"',
    `printf '%s\\n' "$here" "$(cat "$here/VERSION")" "$*" > ${JSON.stringify(marker)}`,
    `echo $$ > ${JSON.stringify(join(root, 'relaunched.pid'))}`,
    `export QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:${relaunchPort}`,
    'exec "$here/tarvel-program" "$@"',
    '',
  ].join('\n');
  publishRelease({
    version: '1.0.2',
    secretKey: join(variant, 'keys', 'update.key'),
    files: {
      tarvel: { text: launcher, mode: 0o755 },
      'tarvel-program': { from: join(variant, '1.0.2', 'tarvel'), mode: 0o755 },
      VERSION: { text: '1.0.2\n' },
    },
  });

  const host = start(home, join(app, 'tarvel'));
  const page = await connect(host.port);
  await page.waitFor(bridgeReady);
  await page.evaluate("localStorage.setItem('tarvel.test-marker', 'before the update'); true");

  // The strip's first round comes 30 s after the start: it checks, downloads, verifies, then offers.
  assert.equal(await page.evaluate(invoke('app|version')).then((r) => r.v), '1.0.1');
  await page.waitFor(`document.body.innerText.includes('Готова новая версия 1.0.2')`, 60000);
  await page.evaluate(
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Обновить').click(); true`,
  );
  page.close();
  const exited = await host.exited;
  assert.equal(exited[0], 0, `the old program quit cleanly: ${host.stderr()}`);
  // Installed: the folder is the package's, nothing of the swap is left beside it, no package kept.
  assert.equal(readFileSync(join(app, 'VERSION'), 'utf8'), '1.0.2\n');
  assert.deepEqual(
    readdirSync(root).filter((name) => name.startsWith('app.')),
    [],
    'no staging or previous folder is left next to the installed one',
  );
  assert.equal(sh('find', [home, '-name', '*.tar.gz']).trim(), '', 'the installed package is not kept');

  const [folder, version] = (await waitForFile(marker, 15000)).split('\n');
  assert.equal(folder, app);
  assert.equal(version, '1.0.2');

  // The program the package carried is up, with the page's storage of before the restart.
  const relaunched = await connect(relaunchPort);
  await relaunched.waitFor(bridgeReady);
  assert.equal(await relaunched.evaluate("localStorage.getItem('tarvel.test-marker')"), 'before the update');
  assert.deepEqual(await relaunched.evaluate(invoke('app|version')), { ok: true, v: '1.0.2' });
  relaunched.close();
});

test('a package that fails its signature is refused and the installed program stays as it was', async () => {
  const cases = [
    { name: 'signed by another key', secretKey: join(variant, 'keys', 'stranger.key'), tamper: false },
    { name: 'changed after signing', secretKey: join(variant, 'keys', 'update.key'), tamper: true },
  ];
  for (const [index, { name, secretKey, tamper }] of cases.entries()) {
    const app = installOldVersion(`kept-${index}`);
    const home = freshHome();
    publishRelease({
      version: `1.0.${3 + index}`,
      secretKey,
      tamper,
      files: { tarvel: { text: '#!/bin/sh\nexit 0\n', mode: 0o755 }, VERSION: { text: 'bad\n' } },
    });
    const host = start(home, join(app, 'tarvel'));
    const page = await connect(host.port);
    await page.waitFor(bridgeReady);
    const offer = await page.evaluate(invoke('updater|check'));
    assert.equal(offer.ok, true, `${name}: ${offer.e}`);
    const download = await page.evaluate(invoke('updater|download'));
    assert.equal(download.ok, false, name);
    assert.match(download.e, /signature/, name);
    assert.equal((await page.evaluate(invoke('updater|install'))).ok, false, `${name}: nothing is ready to install`);
    assert.equal(readFileSync(join(app, 'VERSION'), 'utf8'), '1.0.1\n', name);
    assert.equal(sh('find', [home, '-name', '*.tar.gz']).trim(), '', `${name}: no unverified package is kept on disk`);
    page.close();
    await host.stop();
  }
});
