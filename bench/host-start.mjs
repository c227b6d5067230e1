// Start-up of the desktop program against a bare web view started the same way, in alternating runs of one go:
// - start → page scripts run: process start to DOMContentLoaded of the first document (the moment the page's
//   module scripts have run), read from the page's own navigation timing, for both programs from a fresh home;
// - start → restored workspace: the program started again where a person had signed in before (its local storage
//   holds the previous run's copy of the data, the credential store its renewal token), to the first frame that
//   shows the start screen's rows, against a demo server on loopback.
// Both are printed as ratios to the bare view's start → page scripts.
// Run under a display and a secret service: scripts/bench host-start (it wraps this in with-keyring and
// xvfb-run). TARVEL_HOST, TARVEL_BARE_WEBVIEW and TARVEL_DEMO_SERVER name other builds; RUNS the number of runs.
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { once } from 'node:events';
import { connect } from '../e2e/host/cdp.mjs';
import { recordFigure } from './figures.mjs';
import { median, startDemoServer } from './support.mjs';

const root = resolve(import.meta.dirname, '..');
const tarvel = process.env.TARVEL_HOST ?? join(root, 'build', 'bin', 'tarvel');
const bare = process.env.TARVEL_BARE_WEBVIEW ?? join(root, 'build', 'bench', 'bare_webview');
const runs = Number(process.env.RUNS ?? 7);
const START = 'tarvel://localhost/index.html';
const RENEWAL_ENTRY = 'tarvel.auth.refresh';
let port = 9700;

function start(binary, home) {
  const debugPort = port++;
  const started = performance.timeOrigin + performance.now();
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
    },
    stdio: 'ignore',
  });
  const exited = once(child, 'exit');
  return {
    started,
    debugPort,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}

// Milliseconds since the epoch when the page's first document had run its scripts.
const scriptsRan = `(() => {
  const n = performance.getEntriesByType('navigation')[0];
  return n && n.domContentLoadedEventStart > 0 ? performance.timeOrigin + n.domContentLoadedEventStart : 0;
})()`;

async function startToScripts(binary) {
  const home = mkdtempSync(join(tmpdir(), 'tarvel-bench-'));
  const program = start(binary, home);
  try {
    const page = await connect(program.debugPort);
    const ready = await page.waitFor(scriptsRan, 30000);
    page.close();
    return ready - program.started;
  } finally {
    await program.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

// Watches for the first frame with rows on the signed-in screen: the commit that puts them in, then the frame that
// paints it. Installed in the start document as early as the DevTools socket allows, and for a document that is
// not there yet; an observer that comes too late (rows already on screen) says so instead of measuring.
const watchRows = `(() => {
  if (location.href.startsWith('tarvel:') && window.benchRows === undefined) {
    const shown = () =>
      document.querySelector('button[aria-label="Выйти"]') !== null && document.querySelector('main li') !== null;
    if (shown()) {
      window.benchRows = { late: true };
    } else {
      window.benchRows = {};
      new MutationObserver((_, watch) => {
        if (!shown()) return;
        watch.disconnect();
        requestAnimationFrame(() => {
          window.benchRows.at = performance.timeOrigin + performance.now();
        });
      }).observe(document, { childList: true, subtree: true });
    }
  }
  return true;
})()`;

async function startToWorkspace(template) {
  const home = mkdtempSync(join(tmpdir(), 'tarvel-bench-'));
  cpSync(template, home, { recursive: true });
  const program = start(tarvel, home);
  try {
    const page = await connect(program.debugPort);
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: watchRows,
    });
    await page.waitFor(`${watchRows} && location.href.startsWith('tarvel:')`, 30000);
    const rows = await page.waitFor(
      'window.benchRows && (window.benchRows.late || window.benchRows.at)',
      30000,
    );
    page.close();
    if (rows === true) throw new Error('the rows were on screen before the bench could watch for them');
    return rows - program.started;
  } finally {
    await program.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

// A home where the finance account was signed in: the program is pointed at the server and given a renewal token
// through its own host commands, restores the session, shows its start screen with the server's rows and writes
// its copy of them, and quits cleanly so that local storage reaches the disk.
async function signedInHome(server) {
  const { refresh_token: token, user } = await server.signIn();
  const home = mkdtempSync(join(tmpdir(), 'tarvel-bench-home-'));
  const program = start(tarvel, home);
  try {
    const page = await connect(program.debugPort);
    await page.waitFor('typeof window.tarvelHost === "object"', 30000);
    const renewal = JSON.stringify({ token, address: server.url });
    await page.evaluate(`(async () => {
      localStorage.setItem('tarvel.server-address', ${JSON.stringify(server.url)});
      localStorage.setItem('tarvel.auth.last-user', ${JSON.stringify(user.id)});
      await window.tarvelHost.invoke('записать_секрет', { имя: '${RENEWAL_ENTRY}', значение: ${JSON.stringify(renewal)} });
      return true;
    })()`);
    await page.send('Page.navigate', { url: START });
    await page.waitFor(
      `document.querySelector('button[aria-label="Выйти"]') !== null && document.querySelector('main li') !== null`,
      30000,
    );
    // The copy is written up to a second after the data arrive.
    await page.waitFor(`(localStorage.getItem('tarvel.query-cache') ?? '').length > 1000`, 30000);
    page.close();
  } finally {
    await program.stop();
  }
  return home;
}

const spread = (xs) =>
  `min ${Math.min(...xs).toFixed(0)} ms, median ${median(xs).toFixed(0)} ms, max ${Math.max(...xs).toFixed(0)} ms`;

const server = await startDemoServer({ prefix: 'tarvel-bench-server-' });
let template;
try {
  template = await signedInHome(server);
  const samples = { tarvel: [], bare: [], workspace: [] };
  const round = async () => [
    await startToScripts(tarvel),
    await startToScripts(bare),
    await startToWorkspace(template),
  ];
  // One warm-up round so every start meets the same disk cache, then alternate.
  await round();
  for (let i = 0; i < runs; i++) {
    const [t, b, w] = await round();
    samples.tarvel.push(t);
    samples.bare.push(b);
    samples.workspace.push(w);
  }
  console.log(`tarvel               start → page scripts run: ${spread(samples.tarvel)} (${runs} runs)`);
  console.log(`bare QWebEngineView  start → page scripts run: ${spread(samples.bare)} (${runs} runs)`);
  console.log(`tarvel, signed in    start → restored workspace: ${spread(samples.workspace)} (${runs} runs)`);
  const scripts = median(samples.tarvel) / median(samples.bare);
  const workspace = median(samples.workspace) / median(samples.bare);
  console.log(`ratio tarvel / bare, start → page scripts (medians): ${scripts.toFixed(2)}`);
  console.log(`ratio tarvel restored workspace / bare page scripts (medians): ${workspace.toFixed(2)}`);
  recordFigure({
    bench: 'host-start',
    figure: 'start → scripts, ratio to the bare page',
    value: Number(scripts.toFixed(2)),
    unit: '×',
    goal: 1.15,
  });
  recordFigure({
    bench: 'host-start',
    figure: "start → restored workspace, ratio to the bare page's start → scripts",
    value: Number(workspace.toFixed(2)),
    unit: '×',
    goal: 1.6,
  });
} finally {
  if (template !== undefined) rmSync(template, { recursive: true, force: true });
  await server.stop();
}
