// Start-up of the desktop program against a bare web view started the same way.
// Measures process start to the moment the page's scripts have run (DOMContentLoaded of the first
// document, read from the page's own navigation timing), several alternating runs in one go.
// Run under a display: scripts/bench host-start (it wraps this in xvfb-run).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { once } from 'node:events';
import { connect } from '../e2e/host/cdp.mjs';

const root = resolve(import.meta.dirname, '..');
const programs = {
  tarvel: join(root, 'build', 'bin', 'tarvel'),
  'bare QWebEngineView': join(root, 'build', 'bench', 'bare_webview'),
};
const runs = Number(process.env.RUNS ?? 7);
let port = 9700;

async function startOnce(binary) {
  const home = mkdtempSync(join(tmpdir(), 'tarvel-bench-'));
  const debugPort = port++;
  const started = performance.timeOrigin + performance.now();
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
    },
    stdio: 'ignore',
  });
  const exited = once(child, 'exit');
  try {
    const page = await connect(debugPort);
    const ready = await page.waitFor(
      `(() => { const n = performance.getEntriesByType('navigation')[0]; return n && n.domContentLoadedEventStart > 0 ? performance.timeOrigin + n.domContentLoadedEventStart : 0; })()`,
      30000,
    );
    page.close();
    return ready - started;
  } finally {
    child.kill('SIGTERM');
    await exited;
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const times = Object.fromEntries(Object.keys(programs).map((name) => [name, []]));
// One warm-up each so both start from the same disk cache, then alternate.
for (const binary of Object.values(programs)) await startOnce(binary);
for (let i = 0; i < runs; i++) {
  for (const [name, binary] of Object.entries(programs)) times[name].push(await startOnce(binary));
}
for (const [name, xs] of Object.entries(times)) {
  console.log(
    `${name.padEnd(22)} start → page scripts run: min ${Math.min(...xs).toFixed(0)} ms, median ${median(xs).toFixed(0)} ms, max ${Math.max(...xs).toFixed(0)} ms (${runs} runs)`,
  );
}
const ratio = median(times.tarvel) / median(times['bare QWebEngineView']);
console.log(`ratio tarvel / bare (medians): ${ratio.toFixed(2)}`);
