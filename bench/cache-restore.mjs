// Restoring the stored copy of the query cache: a copy of about 4 MB of real lists in local storage, against an
// empty start, in Chromium against the demo server serving the built interface. Each sample is a fresh browser
// context whose previous session is restored (the desktop window's credential store is stood in for by a page
// script answering the same host commands), and is timed from navigation to the first frame that shows the rows
// of the list on the signed-in screen. With the copy the rows come from disk; without it they come from the
// server. The server answers every request after SERVER_DELAY_MS (300 by default), as a real network would: on
// loopback the answer is so quick that a copy on disk could not show what it saves.
// The copy is what the interface itself wrote after a working session on that screen, padded with the registry's
// pages under many filters and searches up to its size.
// Run: node bench/cache-restore.mjs (after the interface and the demo server are built). RUNS=n changes the
// number of samples per start, COPY_MB the size of the copy; TARVEL_WEB_DIST and TARVEL_DEMO_SERVER point at other
// builds.
import { recordFigure } from './figures.mjs';
import { launchChromium, median, standInDesktop, startDemoServer } from './support.mjs';

const runs = Number(process.env.RUNS ?? 7);
const copyBytes = Number(process.env.COPY_MB ?? 4) * 1024 * 1024;
const serverDelayMs = Number(process.env.SERVER_DELAY_MS ?? 300);
// Goals: the restored rows within a few frames of the page's scripts starting, and in half the empty start's time.
const GOALS = { afterScriptsMs: 100, ratio: 0.5 };
const ROWS = '.list-pane .list-row';
const COPY_MB_TEXT = `${process.env.COPY_MB ?? 4} MB`;

// The cache's text form of a key: records with their members in sorted order.
function hashKey(key) {
  return JSON.stringify(key, (_, value) =>
    value !== null && typeof value === 'object' && !Array.isArray(value)
      ? Object.fromEntries(
          Object.keys(value)
            .sort()
            .map((name) => [name, value[name]]),
        )
      : value,
  );
}

function entry(queryKey, data, updatedAt) {
  return {
    queryKey,
    queryHash: hashKey(queryKey),
    state: {
      data,
      dataUpdateCount: 1,
      dataUpdatedAt: updatedAt,
      error: null,
      errorUpdateCount: 0,
      errorUpdatedAt: 0,
      fetchFailureCount: 0,
      fetchFailureReason: null,
      fetchMeta: null,
      isInvalidated: false,
      status: 'success',
      fetchStatus: 'idle',
    },
  };
}

// What a working day leaves behind: what the interface itself kept after a session on the signed-in screen, then
// the people registry under its filters and searches, page by page, and the customers, each list as the server
// answered it. Every entry is an hour old, so the restored screen asks the server for fresh data, as after a night.
async function buildCopy(server, token, browser) {
  const updatedAt = Date.now() - 60 * 60 * 1000;
  const own = JSON.parse(await sessionCopy(browser, server));
  const queries = own.clientState.queries.map((query) => ({
    ...query,
    state: { ...query.state, dataUpdatedAt: updatedAt },
  }));
  // Searches as people type them: one letter, then two.
  const searches = [
    'а',
    'е',
    'и',
    'о',
    'у',
    'я',
    'в',
    'к',
    'л',
    'м',
    'н',
    'р',
    'с',
    'т',
    'ов',
    'ин',
    'ев',
    'ва',
    'на',
    'ко',
  ];
  const variants = [
    '',
    '&status=on_shift',
    '&status=between_shifts',
    '&status=reserve',
    '&status=fired',
    ...searches.map((text) => `&q=${encodeURIComponent(text)}`),
  ];
  const customers = await server.get(token, '/api/v1/customers');
  queries.push(entry(['org', 'customers', {}], customers, updatedAt));
  let size = JSON.stringify(queries).length;
  for (let offset = 0; size < copyBytes && offset < 100_000; offset += 100) {
    for (const variant of variants) {
      if (size >= copyBytes) break;
      const page = await server.get(token, `/api/v1/employees?limit=100&offset=${offset}${variant}`);
      if (page.items.length === 0) continue;
      const filters = Object.fromEntries(new URLSearchParams(variant.slice(1)));
      const added = entry(['people', 'employees', { ...filters, limit: 100, offset }], page, updatedAt);
      queries.push(added);
      size += JSON.stringify(added).length;
    }
  }
  return JSON.stringify({ ...own, timestamp: Date.now(), clientState: { mutations: [], queries } });
}

// One session as a person has it: the previous session restored, the signed-in screen with its rows, then the copy
// the interface writes of its cache a moment after.
async function sessionCopy(browser, server) {
  const { refresh_token: token } = await server.signIn();
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}/api/v1/health`);
    await page.evaluate((address) => {
      localStorage.setItem('tarvel.server-address', address);
      localStorage.setItem('tarvel.auth.last-user', 'bench');
    }, server.url);
    await page.addInitScript(standInDesktop, { token, address: server.url });
    await page.addInitScript(pageSetup, { rows: ROWS });
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => window.rowsPaintedAt !== undefined, null, { timeout: 30_000 });
    await page.waitForFunction(() => localStorage.getItem('tarvel.query-cache') !== null, null, {
      timeout: 30_000,
    });
    return await page.evaluate(() => localStorage.getItem('tarvel.query-cache'));
  } finally {
    await context.close();
  }
}

// The first frame with rows: the commit that puts them in, then the frame that paints it. And the moment the
// signed-in screen appeared, whether with rows or without.
function pageSetup({ rows }) {
  new MutationObserver((_, watch) => {
    if (window.signedInAt === undefined && document.querySelector('button[aria-label="Выйти"]') !== null) {
      window.signedInAt = performance.now();
    }
    if (document.querySelector(rows) === null) return;
    watch.disconnect();
    requestAnimationFrame(() => {
      window.rowsPaintedAt = performance.now();
    });
  }).observe(document, { childList: true, subtree: true });
}

async function sample(browser, server, copy) {
  const { refresh_token: token } = await server.signIn();
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    // What the previous run left in local storage, written from a document of the same origin before the timed
    // navigation, so that putting it there is not counted. As in the window, where the page's own origin is
    // never the server, the address is a stored one.
    await page.goto(`${server.url}/api/v1/health`);
    await page.evaluate(
      ({ address, stored }) => {
        localStorage.setItem('tarvel.server-address', address);
        localStorage.setItem('tarvel.auth.last-user', 'bench');
        if (stored !== null) localStorage.setItem('tarvel.query-cache', stored);
      },
      { address: server.url, stored: copy },
    );
    // The previous run wrote its copy long ago. A navigation right after writing megabytes would wait for the
    // browser to commit them, and that wait is not the client's.
    await page.waitForTimeout(2000);
    await page.addInitScript(standInDesktop, { token, address: server.url });
    await page.addInitScript(pageSetup, { rows: ROWS });
    // The network's delay, on every request to the server's interface; the page's own files come at once, as
    // they do from the window's disk.
    await page.route(/\/api\//, async (route) => {
      await new Promise((done) => setTimeout(done, serverDelayMs));
      await route.continue();
    });
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => window.rowsPaintedAt !== undefined, null, { timeout: 30_000 });
    return page.evaluate(() => {
      // The page's scripts start once the document is parsed: module scripts run right after.
      const [navigation] = performance.getEntriesByType('navigation');
      return {
        rows: window.rowsPaintedAt,
        lag: window.rowsPaintedAt - window.signedInAt,
        afterScripts: window.rowsPaintedAt - navigation.domInteractive,
        restore: performance.getEntriesByName('tarvel: stored copy restored')[0]?.duration ?? NaN,
      };
    });
  } finally {
    await context.close();
  }
}

const server = await startDemoServer({ web: true, prefix: 'tarvel-bench-cache-' });
const browser = await launchChromium();
try {
  const { access_token: access } = await server.signIn();
  const copy = await buildCopy(server, access, browser);
  const starts = { 'restored copy': copy, 'empty start': null };
  const times = { 'restored copy': [], 'empty start': [] };
  // One warm-up each, then alternate so both meet the same machine state.
  for (const stored of Object.values(starts)) await sample(browser, server, stored);
  for (let i = 0; i < runs; i += 1) {
    for (const [name, stored] of Object.entries(starts))
      times[name].push(await sample(browser, server, stored));
  }
  const entries = JSON.parse(copy).clientState.queries.length;
  console.log(`stored copy: ${(copy.length / 1024 / 1024).toFixed(2)} MB of text, ${entries} entries`);
  const spread = (xs) =>
    `min ${Math.min(...xs).toFixed(0)} ms, median ${median(xs).toFixed(0)} ms, max ${Math.max(...xs).toFixed(0)} ms`;
  for (const [name, samples] of Object.entries(times)) {
    console.log(
      `${name.padEnd(14)} navigation → first frame with rows: ${spread(samples.map((s) => s.rows))}`,
    );
    console.log(`${''.padEnd(14)} signed-in screen → rows on it:      ${spread(samples.map((s) => s.lag))}`);
    console.log(
      `${''.padEnd(14)} scripts run → first frame with rows: ${spread(samples.map((s) => s.afterScripts))}`,
    );
    console.log(
      `${''.padEnd(14)} reading the stored copy:            ${spread(samples.map((s) => s.restore))}`,
    );
  }
  const rows = (name) => median(times[name].map((s) => s.rows));
  const ratio = rows('restored copy') / rows('empty start');
  console.log(
    `ratio restored / empty, navigation → rows (medians of ${runs} runs each, server answering after ${serverDelayMs} ms): ${ratio.toFixed(2)}`,
  );
  const afterScripts = median(times['restored copy'].map((s) => s.afterScripts));
  recordFigure({
    bench: 'cache-restore',
    figure: `restored copy: scripts run → first frame with rows, ${COPY_MB_TEXT} copy`,
    value: Number(afterScripts.toFixed(0)),
    unit: 'ms',
    goal: GOALS.afterScriptsMs,
  });
  recordFigure({
    bench: 'cache-restore',
    figure: `navigation → rows, restored / empty start, server after ${serverDelayMs} ms`,
    value: Number(ratio.toFixed(2)),
    unit: '×',
    goal: GOALS.ratio,
  });
} finally {
  await browser.close();
  await server.stop();
}
