// The people registry in Chromium against the demo server at its generated size (600 people) and at ten times
// that (--scale 10, 6 000 people), in one run. For each size: navigation → the first frame with the registry's rows
// (a fresh browser context each time, the session restored as after a restart, so the list comes from the server),
// a search applied by its keystroke (Enter) → the first frame with the filtered rows, the frames while the list is
// scrolled top to bottom (three rows a frame, about one wheel notch), and the elements the list pane keeps in the
// document. The ratio of the first rows at 6 000 to those at 600 is what says whether the list holds at ten times
// the size.
//
// Run: scripts/bench registry (or node bench/registry.mjs after the interface and the demo server are built).
// RUNS=n changes the samples per figure; TARVEL_WEB_DIST and TARVEL_DEMO_SERVER point at other builds.
import { recordFigure } from './figures.mjs';
import { launchChromium, median, ms, quantile, standInDesktop, startDemoServer } from './support.mjs';

const runs = Number(process.env.RUNS ?? 5);
const SCALES = [1, 10];
const SCROLL_ROWS_PER_FRAME = 3;
// Goals: the elements bounded by the window, not by the rows; the first rows at ten times the size close to those
// at the generated size; the filtered rows within a few frames of the keystroke.
const GOALS = { elements: 1500, firstRowsRatio: 1.5, searchMs: 50, scrollWorkMs: 8 };

// Watches for the first frame with the registry's rows, and for the frame in which the list says it holds
// `window.awaitedSize` rows.
function pageSetup() {
  const painted = (then) =>
    requestAnimationFrame(() => {
      // The frame after the one whose commit put the rows in: by then they are painted.
      then(performance.now());
    });
  new MutationObserver(() => {
    if (window.rowsPaintedAt === undefined && window.rowsSeen === undefined) {
      if (document.querySelector('.list-pane .list-row') !== null) {
        window.rowsSeen = true;
        painted((at) => {
          window.rowsPaintedAt = at;
        });
      }
    }
    if (window.awaitedSize !== undefined && window.sizeSeen === undefined) {
      const first = document.querySelector('.list-pane [aria-setsize]');
      const rows = document.querySelectorAll('.list-pane .list-row').length;
      // Before the list drew only what is in view, it said its size by the rows it drew.
      const size = first === null ? rows : Number(first.getAttribute('aria-setsize'));
      if (size === window.awaitedSize && rows > 0) {
        window.sizeSeen = true;
        painted((at) => {
          window.sizePaintedAt = at;
        });
      }
    }
  }).observe(document, {
    childList: true,
    subtree: true,
    attributes: true,
    attributeFilter: ['aria-setsize'],
  });
  document.addEventListener(
    'keydown',
    (event) => {
      if (event.key === 'Enter') window.enterAt = event.timeStamp;
    },
    true,
  );
}

/** One fresh start on the registry: navigation → rows, then the search, then the scroll, in that one page. */
async function sample(browser, server, search, { measureScroll }) {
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
    await page.addInitScript(pageSetup);
    await page.goto(`${server.url}/people/employees`);
    await page.waitForFunction(() => window.rowsPaintedAt !== undefined, null, { timeout: 60_000 });
    const first = await page.evaluate(() => {
      const answer = performance
        .getEntriesByType('resource')
        .find((entry) => /\/api\/v1\/employees(\?|$)/.test(entry.name));
      return { rows: window.rowsPaintedAt, answered: answer === undefined ? NaN : answer.responseEnd };
    });
    const elements = await page.evaluate(
      () => document.querySelector('.list-pane').querySelectorAll('*').length,
    );

    // The search: the text typed, then Enter applies it at once (the pause after typing is the field's, not work).
    const field = page.getByRole('searchbox', {
      name: 'Поиск человека по фамилии, имени, табельному номеру или телефону',
    });
    await field.fill(search.text);
    await page.evaluate((size) => {
      window.awaitedSize = size;
    }, search.count);
    await field.press('Enter');
    await page.waitForFunction(() => window.sizePaintedAt !== undefined, null, { timeout: 30_000 });
    const searched = await page.evaluate(() => window.sizePaintedAt - window.enterAt);

    let scroll = null;
    if (measureScroll) {
      // Back to the whole list, then through it from top to bottom, a wheel notch a frame.
      await page.evaluate(() => {
        window.sizeSeen = undefined;
        window.sizePaintedAt = undefined;
      });
      await page.evaluate((size) => {
        window.awaitedSize = size;
      }, search.total);
      await field.fill('');
      await field.press('Enter');
      await page.waitForFunction(() => window.sizePaintedAt !== undefined, null, { timeout: 30_000 });
      scroll = await page.evaluate(scrollThrough, SCROLL_ROWS_PER_FRAME);
    }
    return { first, elements, searched, scroll };
  } finally {
    await context.close();
  }
}

// Runs in the page: scrolls the list's body by `rowsPerFrame` rows each frame to the bottom. Per frame: the frame
// time, and the work the scroll costs the page until the new rows are drawn with style and layout (from the scroll
// event to a forced layout after every listener has run).
function scrollThrough(rowsPerFrame) {
  const body = document.querySelector('.list-pane__body');
  const row = document.querySelector('.list-pane .list-row');
  const step = rowsPerFrame * row.getBoundingClientRect().height;
  return new Promise((done) => {
    const frames = [];
    const work = [];
    let started = 0;
    const begin = () => {
      started = performance.now();
    };
    const end = () => {
      void document.body.offsetHeight;
      work.push(performance.now() - started);
    };
    // Capture on the window runs before the list's own listener on the body; a listener added to the body after
    // the list's runs after it.
    window.addEventListener('scroll', begin, { capture: true, passive: true });
    body.addEventListener('scroll', end, { passive: true });
    let last = null;
    const frame = (now) => {
      if (last !== null) frames.push(now - last);
      last = now;
      if (body.scrollTop + body.clientHeight >= body.scrollHeight - 1) {
        window.removeEventListener('scroll', begin, { capture: true });
        body.removeEventListener('scroll', end);
        done({ frames, work, elements: document.querySelector('.list-pane').querySelectorAll('*').length });
        return;
      }
      body.scrollTop += step;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

const browser = await launchChromium();

const results = new Map();
try {
  for (const scale of SCALES) {
    const server = await startDemoServer({ login: 'hr', scale, web: true, prefix: 'tarvel-bench-registry-' });
    try {
      const { access_token: access } = await server.signIn();
      const all = await server.get(access, '/api/v1/employees');
      // A surname's first two letters, as a person starts typing it: a selection of some size at either scale.
      const someone = all.items[Math.floor(all.items.length / 2)];
      const text = someone.last_name.slice(0, 2).toLowerCase();
      const found = await server.get(access, `/api/v1/employees?q=${encodeURIComponent(text)}`);
      const search = { text, count: found.items.length, total: all.items.length };
      // One warm-up, so the figures below are not the engine's first compilation.
      await sample(browser, server, search, { measureScroll: false });
      const samples = [];
      for (let run = 0; run < runs; run += 1) {
        samples.push(await sample(browser, server, search, { measureScroll: run === 0 }));
      }
      const scroll = samples[0].scroll;
      const result = {
        people: all.items.length,
        search,
        firstRows: median(samples.map((s) => s.first.rows)),
        answerToRows: median(samples.map((s) => s.first.rows - s.first.answered)),
        searched: median(samples.map((s) => s.searched)),
        elements: Math.max(...samples.map((s) => s.elements), scroll.elements),
        frameP95: quantile(scroll.frames, 0.95),
        workP95: quantile(scroll.work, 0.95),
        frames: scroll.frames.length,
      };
      results.set(scale, result);
      console.log(`Реестр людей, масштаб ${scale}: ${result.people} человек (медианы ${runs} запусков)`);
      console.log(`  навигация → первые строки на экране        ${ms(result.firstRows)}`);
      console.log(`    из них ответ списка → строки на экране    ${ms(result.answerToRows)}`);
      console.log(
        `  поиск «${text}» (Enter) → отобранные строки    ${ms(result.searched)} (${search.count} из ${search.total})`,
      );
      console.log(
        `  прокрутка сверху вниз, ${result.frames} кадров: кадр p95 ${ms(result.frameP95)}, работа p95 ${ms(result.workP95)}`,
      );
      console.log(`  элементов в списке                          ${result.elements}`);
    } finally {
      await server.stop();
    }
  }
} finally {
  await browser.close();
}

const small = results.get(1);
const large = results.get(10);
const ratio = large.firstRows / small.firstRows;
console.log(
  `Первые строки: ${large.people} против ${small.people} — ${ratio.toFixed(2)}× (цель ≤ ${GOALS.firstRowsRatio}×)`,
);
for (const [scale, result] of results) {
  const size = String(result.people);
  recordFigure({
    bench: 'registry',
    figure: `elements in the list, ${size} people`,
    value: result.elements,
    unit: 'elements',
    goal: GOALS.elements,
  });
  recordFigure({
    bench: 'registry',
    figure: `scroll: new rows drawn with style and layout p95, ${size} people`,
    value: Number(result.workP95.toFixed(1)),
    unit: 'ms',
    goal: GOALS.scrollWorkMs,
  });
  if (scale === 10) {
    recordFigure({
      bench: 'registry',
      figure: `search keystroke → filtered rows drawn, ${size} people`,
      value: Number(result.searched.toFixed(1)),
      unit: 'ms',
      goal: GOALS.searchMs,
    });
  }
}
recordFigure({
  bench: 'registry',
  figure: `navigation → first rows, ${String(large.people)} / ${String(small.people)} people`,
  value: Number(ratio.toFixed(2)),
  unit: '×',
  goal: GOALS.firstRowsRatio,
});
