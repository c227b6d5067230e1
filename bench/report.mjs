// The closing table of `scripts/bench all`: every figure the benchmarks recorded (bench/figures.mjs), its goal,
// the ratio of the figure to its goal and whether the goal is met. Benchmarks that failed are listed after it,
// so a missing row is never mistaken for a met goal.
import { existsSync, readFileSync } from 'node:fs';

const [figuresFile, ...failed] = process.argv.slice(2);
const figures = existsSync(figuresFile)
  ? readFileSync(figuresFile, 'utf8')
      .split('\n')
      .filter((line) => line.trim() !== '')
      .map((line) => JSON.parse(line))
  : [];

const number = (value) =>
  Number.isInteger(value) ? String(value) : value.toFixed(Math.abs(value) >= 100 ? 0 : 2);
const rows = figures.map((f) => [
  f.bench,
  f.figure,
  `${number(f.value)} ${f.unit}`,
  `≤ ${number(f.goal)} ${f.unit}`,
  f.goal === 0 ? '—' : (f.value / f.goal).toFixed(2),
  f.value <= f.goal ? 'да' : 'нет',
]);
const header = ['замер', 'показатель', 'значение', 'цель', 'доля цели', 'достигнута'];
const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
const line = (cells) =>
  cells
    .map((c, i) => c.padEnd(widths[i]))
    .join('  ')
    .trimEnd();

console.log('');
console.log(line(header));
console.log(widths.map((w) => '-'.repeat(w)).join('  '));
for (const row of rows) console.log(line(row));
const met = rows.filter((r) => r[5] === 'да').length;
console.log('');
console.log(`Целей достигнуто: ${met} из ${rows.length}.`);
if (failed.length > 0) console.log(`Не досчитались (замер упал): ${failed.join(', ')}.`);
process.exitCode = failed.length > 0 ? 1 : 0;
