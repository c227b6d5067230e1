// The data grid in Chromium, in one run: the pay sheet's size (281 × 19) and a large sheet (2 000 × 25).
// For each: the time to the first frame that shows the grid, the frame times while scrolling top to bottom (three
// rows a frame, about one wheel notch), what each of those frames costs the page (until the new rows are drawn with
// style and layout, and until the frame is painted and committed), and the elements the grid keeps in the document;
// then the paste plan of 10 000 × 5 values. Frame times are animation frame deltas, held at the display rate
// (16.7 ms) whenever the work fits in a frame, so the work per frame is what tells how much room is left.
//
// Run: scripts/bench grid (or node bench/grid/bench.mjs). Uses Playwright of e2e/ with Debian's Chromium.

import { recordFigure } from '../figures.mjs';
import { launchChromium, ms, quantile } from '../support.mjs';
import { startHarness } from './harness.mjs';

const FRAME_MS = 1000 / 60;
const SHEETS = [
  { name: 'pay sheet', rows: 281, columns: 19 },
  { name: 'large sheet', rows: 2000, columns: 25 },
];
const MOUNTS = Number(process.env.RUNS ?? 5);
const SCROLL_ROWS_PER_FRAME = 3;
const PLAN = { rows: 10_000, columns: 5, runs: 7 };
// Goals of the large sheet: a scrolled frame's work inside half a 60 Hz frame, so a loaded machine still keeps up;
// elements bounded by the window, not by the rows; the first render close to the pay sheet's.
const GOALS = { paintedP95Ms: 8, elements: 3000, firstRenderRatio: 1.3 };

const harness = await startHarness();
const browser = await launchChromium();

try {
  const page = await browser.newPage({ viewport: { width: 1600, height: 900 }, locale: 'ru-RU' });
  await page.goto(`${harness.url}?bench`);
  await page.waitForFunction(() => window.gridBench !== undefined);
  await page.evaluate(() => document.fonts.ready);

  // An idle page's frame, for scale: what a frame costs here with nothing to do.
  const idle = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const times = [];
        let last = null;
        const frame = (now) => {
          if (last !== null) times.push(now - last);
          last = now;
          if (times.length < 120) requestAnimationFrame(frame);
          else resolve(times);
        };
        requestAnimationFrame(frame);
      }),
  );

  // One warm-up of everything, so that the figures below are not the engine's first compilation.
  await page.evaluate(() => window.gridBench.mount(281, 19));
  await page.evaluate(() => window.gridBench.scrollThrough(3));
  await page.evaluate(() => window.gridBench.planPaste(1000, 5, 1));

  const results = [];
  for (const sheet of SHEETS) {
    const renders = [];
    for (let run = 0; run < MOUNTS; run += 1) {
      renders.push(
        await page.evaluate(([r, c]) => window.gridBench.mount(r, c), [sheet.rows, sheet.columns]),
      );
    }
    const nodes = await page.evaluate(() => window.gridBench.gridNodes());
    const { frames, update, work } = await page.evaluate(
      (step) => window.gridBench.scrollThrough(step),
      SCROLL_ROWS_PER_FRAME,
    );
    const nodesAtEnd = await page.evaluate(() => window.gridBench.gridNodes());
    results.push({ ...sheet, renders, nodes, nodesAtEnd, frames, update, work });
  }
  const plans = await page.evaluate(
    ({ rows, columns, runs }) => window.gridBench.planPaste(rows, columns, runs),
    PLAN,
  );

  console.log(
    `idle page frame: p50 ${ms(quantile(idle, 0.5))}, p95 ${ms(quantile(idle, 0.95))} (display rate)`,
  );
  for (const r of results) {
    console.log(
      `${r.name} ${r.rows} × ${r.columns}: first render ${ms(quantile(r.renders, 0.5))} (median of ${r.renders.length}, ` +
        `min ${ms(Math.min(...r.renders))}); elements in the grid ${r.nodes} at the top, ${r.nodesAtEnd} at the bottom`,
    );
    console.log(
      `  scroll top to bottom, ${SCROLL_ROWS_PER_FRAME} rows a frame, ${r.frames.length} frames: ` +
        `frame times p50 ${ms(quantile(r.frames, 0.5))}, p95 ${ms(quantile(r.frames, 0.95))}`,
    );
    console.log(
      `  per frame, rows drawn with style and layout: p50 ${ms(quantile(r.update, 0.5))}, ` +
        `p95 ${ms(quantile(r.update, 0.95))}; to painted and committed: p50 ${ms(quantile(r.work, 0.5))}, ` +
        `p95 ${ms(quantile(r.work, 0.95))}`,
    );
  }
  const small = results[0];
  const large = results[results.length - 1];
  const p95 = (values) => quantile(values, 0.95);
  console.log(
    `large sheet p95 / 16.7 ms frame: frame time ${(p95(large.frames) / FRAME_MS).toFixed(2)}, ` +
      `rows drawn ${(p95(large.update) / FRAME_MS).toFixed(2)}, painted ${(p95(large.work) / FRAME_MS).toFixed(2)} ` +
      `(goal 8 ms = 0.48)`,
  );
  console.log(
    `large / pay sheet: first render ${(quantile(large.renders, 0.5) / quantile(small.renders, 0.5)).toFixed(2)}, ` +
      `rows drawn p95 ${(p95(large.update) / p95(small.update)).toFixed(2)}, ` +
      `elements ${(large.nodes / small.nodes).toFixed(2)}`,
  );
  const size = `${String(large.rows)}×${String(large.columns)}`;
  recordFigure({
    bench: 'grid',
    figure: `scroll frame painted and committed p95, ${size}`,
    value: p95(large.work),
    unit: 'ms',
    goal: GOALS.paintedP95Ms,
  });
  recordFigure({
    bench: 'grid',
    figure: `elements in the grid, ${size}`,
    value: Math.max(large.nodes, large.nodesAtEnd),
    unit: 'elements',
    goal: GOALS.elements,
  });
  recordFigure({
    bench: 'grid',
    figure: `first render ${size} / ${String(small.rows)}×${String(small.columns)}`,
    value: quantile(large.renders, 0.5) / quantile(small.renders, 0.5),
    unit: '×',
    goal: GOALS.firstRenderRatio,
  });
  const plan = quantile(plans, 0.5);
  console.log(
    `planPaste ${PLAN.rows} × ${PLAN.columns} = ${PLAN.rows * PLAN.columns} values from clipboard text: ` +
      `median ${ms(plan)} (${plans.length} runs, min ${ms(Math.min(...plans))}); / 300 ms goal: ${(plan / 300).toFixed(2)}`,
  );
} finally {
  await browser.close();
  await harness.close();
}
