// The timesheet at its largest: one site with 600 assignments kept by shift, a full month of day cells. The site,
// its post, the people on it and every cell are made through the API on a fresh demo server, as a time-keeper's
// office would make them. Then, in one run:
//   - the server's GET of the grid (sequential requests after a warm-up);
//   - in Chromium, the grid's answer → the first frame with its rows (a fresh browser context each time, the
//     session restored as after a restart, so the grid comes from the server), against a bare DataGrid of the same
//     size mounted by the grid's test page: what the timesheet's own work adds to drawing the grid;
//   - the scroll top to bottom, three rows a frame: the work per frame until it is painted and committed;
//   - the elements the grid keeps in the document;
//   - a 600 × 31 block pasted from the clipboard: keystroke → the paste's plan on screen, then "Применить" → one
//     request → the grid redrawn with the pasted figures.
//
// Run: scripts/bench timesheet (or node bench/timesheet.mjs after the interface and the demo server are built).
// RUNS=n changes the samples per figure; TARVEL_WEB_DIST and TARVEL_DEMO_SERVER point at other builds.
import { get as httpGet } from 'node:http';

import { recordFigure } from './figures.mjs';
import { startHarness } from './grid/harness.mjs';
import { launchChromium, median, ms, quantile, standInDesktop, startDemoServer } from './support.mjs';

const runs = Number(process.env.RUNS ?? 5);
const PEOPLE = 600;
const BATCH = 500;
// The grid's columns: the name, the post, 31 days, the month's total and its reason line's column.
const GRID_COLUMNS = 35;
const SERVER_GETS = 20;
const SCROLL_ROWS_PER_FRAME = 3;
const GOALS = { firstRowsRatio: 1.5, scrollWorkMs: 8, elements: 3000, pasteMs: 1000, serverGetMs: 150 };

// A month that has 31 days and no period yet on the new site: December of the current year.
const YEAR = new Date().getFullYear();
const MONTH = 12;
const DAYS = 31;
const dayOf = (day) => `${String(YEAR)}-12-${String(day).padStart(2, '0')}`;

/** The site, its post and 600 people on it by shift, with every day of the month recorded. */
async function buildSite(server, token) {
  const contracts = await server.get(token, '/api/v1/contracts');
  const { customer_id: customer, legal_entity_id: entity } = contracts.items[0];
  const site = await server.send(token, 'POST', '/api/v1/sites', {
    name: 'Склад замера табеля',
    customer_id: customer,
    legal_entity_id: entity,
  });
  const post = await server.send(token, 'POST', `/api/v1/sites/${site.id}/posts`, {
    name: 'Пост по периметру',
    hours_per_day: '12',
    schedule_type: 'two_two',
  });
  const registry = await server.get(token, '/api/v1/employees');
  const working = registry.items.filter((person) => person.status !== 'fired').map((person) => person.id);
  if (working.length < PEOPLE) {
    throw new Error(`the demo server has ${working.length} working people, the bench needs ${PEOPLE}`);
  }
  const people = working.slice(0, PEOPLE);
  for (let from = 0; from < people.length; from += BATCH) {
    const answer = await server.send(token, 'POST', '/api/v1/assignments/bulk', {
      post_id: post.id,
      legal_entity_id: entity,
      date_from: `${String(YEAR)}-11-01`,
      rate_mode: 'direct',
      hourly_rate: '300',
      employee_ids: people.slice(from, from + BATCH),
    });
    if (answer.skipped > 0) {
      const why = answer.rows.find((row) => row.skipped_reason !== null).skipped_reason;
      throw new Error(`${answer.skipped} people were not put on the post: ${why}`);
    }
  }
  const month = `year=${String(YEAR)}&month=${String(MONTH)}`;
  const empty = await server.get(token, `/api/v1/timesheets/${site.id}/grid?${month}`);
  await server.send(
    token,
    'PUT',
    `/api/v1/timesheets/${site.id}/entry-mode?${month}&mode=by_shift&version=${String(empty.period.version)}`,
    {},
  );
  const cells = [];
  for (const row of empty.rows) {
    for (let day = 1; day <= DAYS; day += 1) {
      // Two on, two off, as the post's regime; the days off stay empty, as in a kept month.
      const on = (day + cells.length) % 4 < 2;
      cells.push({
        assignment_id: row.assignment_id,
        work_date: dayOf(day),
        hours: on ? '12' : null,
        mark: on ? 'worked' : 'day_off',
      });
    }
  }
  await server.send(token, 'PUT', `/api/v1/timesheets/${site.id}/cells?${month}`, { cells });
  return { site: site.id, rows: empty.rows.length, month };
}

/**
 * Times of sequential GETs of the grid as a browser asks for it (gzip accepted), after one warm-up, ms: from the
 * request to the last byte of the answer. The body is taken as it comes, not unpacked: what is timed is the
 * server's work and the wire, not this process's inflating.
 */
async function serverGets(server, token, site, month) {
  const url = new URL(`${server.url}/api/v1/timesheets/${site}/grid?${month}`);
  const get = () =>
    new Promise((done, fail) => {
      const started = performance.now();
      const request = httpGet(
        url,
        { headers: { Authorization: `Bearer ${token}`, 'Accept-Encoding': 'gzip' } },
        (answer) => {
          answer.on('data', () => {});
          answer.on('end', () => {
            if (answer.statusCode === 200) done(performance.now() - started);
            else fail(new Error(`grid: ${String(answer.statusCode)}`));
          });
        },
      );
      request.on('error', fail);
    });
  await get();
  const times = [];
  for (let run = 0; run < SERVER_GETS; run += 1) times.push(await get());
  return times;
}

// Runs in the page before its scripts: notes the frame after the one whose commit put the grid's rows in.
function watchRows() {
  new MutationObserver((_, watch) => {
    if (document.querySelector('.data-grid tbody [role="gridcell"]') === null) return;
    watch.disconnect();
    requestAnimationFrame(() => {
      window.rowsPaintedAt = performance.now();
    });
  }).observe(document, { childList: true, subtree: true });
}

// Runs in the page: scrolls the grid top to bottom by `rowsPerFrame` rows a frame. Per scrolled frame, the work
// from the scroll event until the frame is painted and committed (a message posted in the frame's animation
// callback arrives after it), and the frame times.
function scrollThrough(rowsPerFrame) {
  const element = document.querySelector('.data-grid__scroller');
  const row = element.querySelector('tbody tr');
  const step = rowsPerFrame * row.getBoundingClientRect().height;
  element.scrollTop = 0;
  return new Promise((done) => {
    const frames = [];
    const work = [];
    let lastFrame = null;
    let scrolled = null;
    const onScroll = () => {
      scrolled ??= performance.now();
    };
    document.addEventListener('scroll', onScroll, { capture: true, passive: true });
    const frame = (now) => {
      if (lastFrame !== null) frames.push(now - lastFrame);
      lastFrame = now;
      if (scrolled !== null) {
        const started = scrolled;
        scrolled = null;
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          work.push(performance.now() - started);
        };
        channel.port2.postMessage(null);
      }
      if (element.scrollTop + element.clientHeight >= element.scrollHeight - 1) {
        document.removeEventListener('scroll', onScroll, { capture: true });
        setTimeout(() => {
          done({ frames, work, elements: document.querySelector('.data-grid').querySelectorAll('*').length });
        }, 50);
        return;
      }
      element.scrollTop += step;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// Runs in the page: presses "Применить" of the paste strip and resolves with the time until the frame that shows
// `expected` in the first row's first day is painted, and the requests that went out meanwhile.
function applyPaste(expected) {
  // Cells of a row: the name, the post, then the days.
  const firstDay = () =>
    document.querySelector('.data-grid tbody tr')?.querySelectorAll('[role="gridcell"]')[2];
  const strip = document.querySelector('[aria-label="Вставка из буфера"]');
  const button = [...strip.querySelectorAll('button')].find((b) => b.textContent === 'Применить');
  const sent = performance.getEntriesByType('resource').length;
  return new Promise((done) => {
    const started = performance.now();
    const observer = new MutationObserver(() => {
      if (firstDay()?.textContent !== expected) return;
      observer.disconnect();
      requestAnimationFrame(() => {
        const painted = performance.now();
        const requests = performance
          .getEntriesByType('resource')
          .slice(sent)
          .filter((entry) => entry.name.includes('/api/v1/timesheets/'))
          .map((entry) => entry.name);
        done({ ms: painted - started, requests });
      });
    });
    observer.observe(document.querySelector('.data-grid'), {
      childList: true,
      subtree: true,
      characterData: true,
    });
    button.click();
  });
}

/** One fresh start on the timesheet: address → rows; optionally the scroll and the paste in that page. */
async function sample(browser, server, built, { measureRest }) {
  const { refresh_token: token } = await server.signIn();
  const context = await browser.newContext({ viewport: { width: 1600, height: 900 }, locale: 'ru-RU' });
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}/api/v1/health`);
    await page.evaluate((address) => {
      localStorage.setItem('tarvel.server-address', address);
      localStorage.setItem('tarvel.auth.last-user', 'bench');
    }, server.url);
    await page.addInitScript(standInDesktop, { token, address: server.url });
    await page.addInitScript(watchRows);
    const period = `${String(YEAR)}-${String(MONTH)}`;
    await page.goto(
      `${server.url}/payroll/timesheet?f.period=${period}&f.site=${encodeURIComponent(built.site)}`,
    );
    await page.waitForFunction(() => window.rowsPaintedAt !== undefined, null, { timeout: 60_000 });
    const answerToRows = await page.evaluate(() => {
      const answer = performance
        .getEntriesByType('resource')
        .find((entry) => /\/api\/v1\/timesheets\/[^/]+\/grid\?/.test(entry.name));
      return answer === undefined ? NaN : window.rowsPaintedAt - answer.responseEnd;
    });
    if (!measureRest) return { answerToRows };

    const elements = await page.evaluate(
      () => document.querySelector('.data-grid').querySelectorAll('*').length,
    );
    const scroll = await page.evaluate(scrollThrough, SCROLL_ROWS_PER_FRAME);

    // The block covers every row and every day from the first row's first day.
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    const block = Array.from({ length: built.rows }, () => Array(DAYS).fill('11').join('\t')).join('\n');
    await page.evaluate((text) => navigator.clipboard.writeText(text), block);
    await page.evaluate(() => {
      document.querySelector('.data-grid__scroller').scrollTop = 0;
    });
    await page.locator('.data-grid tbody tr').first().locator('[role="gridcell"]').nth(2).click();
    const strip = page.getByRole('region', { name: 'Вставка из буфера' });
    const pressed = await page.evaluate(() => performance.now());
    await page.keyboard.press('Control+V');
    await strip.waitFor();
    const planned = (await page.evaluate(() => performance.now())) - pressed;
    const summary = await strip.locator('p').textContent();
    const paste = await page.evaluate(applyPaste, '11');
    return { answerToRows, elements, scroll, planned, summary, paste };
  } finally {
    await context.close();
  }
}

/** A bare DataGrid of the same size on the grid's test page: render call → first frame, ms (median). */
async function bareGrid(browser) {
  const harness = await startHarness();
  try {
    const page = await browser.newPage({ viewport: { width: 1600, height: 900 }, locale: 'ru-RU' });
    await page.goto(`${harness.url}?bench`);
    await page.waitForFunction(() => window.gridBench !== undefined);
    await page.evaluate(() => document.fonts.ready);
    await page.evaluate(([r, c]) => window.gridBench.mount(r, c), [PEOPLE, GRID_COLUMNS]);
    const renders = [];
    for (let run = 0; run < runs; run += 1) {
      renders.push(await page.evaluate(([r, c]) => window.gridBench.mount(r, c), [PEOPLE, GRID_COLUMNS]));
    }
    await page.close();
    return median(renders);
  } finally {
    await harness.close();
  }
}

const browser = await launchChromium();
const server = await startDemoServer({
  login: 'admin',
  scale: 2,
  web: true,
  prefix: 'tarvel-bench-timesheet-',
});
try {
  const { access_token: access } = await server.signIn();
  const built = await buildSite(server, access);
  const gets = await serverGets(server, access, built.site, built.month);

  // One warm-up, so the figures below are not the engine's first compilation.
  await sample(browser, server, built, { measureRest: false });
  const samples = [];
  for (let run = 0; run < runs; run += 1) {
    samples.push(await sample(browser, server, built, { measureRest: run === 0 }));
  }
  const full = samples[0];
  const bare = await bareGrid(browser);

  const answerToRows = median(samples.map((s) => s.answerToRows));
  const ratio = answerToRows / bare;
  const elements = Math.max(full.elements, full.scroll.elements);
  const workP95 = quantile(full.scroll.work, 0.95);
  console.log(`Табель: ${built.rows} назначений × ${DAYS} дней по сменам (медианы ${runs} запусков)`);
  console.log(
    `  сервер, GET таблицы (${SERVER_GETS} запросов): медиана ${ms(median(gets))}, p95 ${ms(quantile(gets, 0.95))}`,
  );
  console.log(`  ответ таблицы → первые строки на экране     ${ms(answerToRows)}`);
  console.log(`  голая таблица ${PEOPLE} × ${GRID_COLUMNS}: вызов → кадр     ${ms(bare)}`);
  console.log(
    `    отношение                                  ${ratio.toFixed(2)}× (цель ≤ ${GOALS.firstRowsRatio}×)`,
  );
  console.log(
    `  прокрутка сверху вниз, ${full.scroll.frames.length} кадров: кадр p95 ${ms(quantile(full.scroll.frames, 0.95))}, ` +
      `работа до отрисовки p95 ${ms(workP95)}`,
  );
  console.log(`  элементов в таблице                          ${elements}`);
  console.log(
    `  вставка ${built.rows} × ${DAYS}: Ctrl+V → план на экране ${ms(full.planned)} («${full.summary}»)`,
  );
  console.log(
    `    «Применить» → запросов ${full.paste.requests.length} → таблица перерисована ${ms(full.paste.ms)}`,
  );
  if (full.paste.requests.length !== 1) {
    throw new Error(
      `the paste sent ${full.paste.requests.length} requests:\n${full.paste.requests.join('\n')}`,
    );
  }

  const size = `${String(built.rows)}×${String(GRID_COLUMNS)}`;
  recordFigure({
    bench: 'timesheet',
    figure: `grid answer → first rows / bare grid ${size}`,
    value: Number(ratio.toFixed(2)),
    unit: '×',
    goal: GOALS.firstRowsRatio,
  });
  recordFigure({
    bench: 'timesheet',
    figure: `scroll frame painted and committed p95, ${size}`,
    value: Number(workP95.toFixed(1)),
    unit: 'ms',
    goal: GOALS.scrollWorkMs,
  });
  recordFigure({
    bench: 'timesheet',
    figure: `elements in the grid, ${size}`,
    value: elements,
    unit: 'elements',
    goal: GOALS.elements,
  });
  recordFigure({
    bench: 'timesheet',
    figure: `paste ${String(built.rows)}×${String(DAYS)} applied → one request → grid redrawn`,
    value: Math.round(full.paste.ms),
    unit: 'ms',
    goal: GOALS.pasteMs,
  });
  recordFigure({
    bench: 'timesheet',
    figure: `server GET of the grid, median, ${String(built.rows)} rows`,
    value: Number(median(gets).toFixed(1)),
    unit: 'ms',
    goal: GOALS.serverGetMs,
  });
} finally {
  await server.stop();
  await browser.close();
}
