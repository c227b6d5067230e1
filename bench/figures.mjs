// Every benchmark prints its own figures and also hands each one here, so that `scripts/bench all` can end with
// one table of every figure against its goal. Outside `scripts/bench all` (no TARVEL_BENCH_FIGURES) nothing is
// written. Every goal is an upper bound in the figure's own unit ("ms", "kB", "×", "elements" …).
import { appendFileSync } from 'node:fs';

/**
 * @param {{ bench: string, figure: string, value: number, unit: string, goal: number }} figure
 */
export function recordFigure({ bench, figure, value, unit, goal }) {
  const file = process.env.TARVEL_BENCH_FIGURES;
  if (!file) return;
  if (!Number.isFinite(value) || !Number.isFinite(goal)) {
    throw new Error(`замер «${bench}: ${figure}» без числа: ${String(value)} / ${String(goal)}`);
  }
  appendFileSync(file, `${JSON.stringify({ bench, figure, value, unit, goal })}\n`);
}
