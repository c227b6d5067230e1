// The grid's test page: one generated sheet on the real DataGrid with the strips a screen puts under it (the
// paste plan with "Применить" and "Отменить", the explanation of a blocked cell, the count of selected rows). It
// is built apart from the product (bench/grid/harness.mjs), for the end-to-end check and the benchmark only.
//
// Address: ?rows=281&cols=19&theme=dark. With ?bench the page draws nothing and waits for the benchmark to call
// window.gridBench.

import '@fontsource-variable/inter';
import { StrictMode, useEffect, useMemo, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';

import { DataGrid } from '@/shared/grid/data-grid';
import { planPaste } from '@/shared/grid/paste-plan';
import { validateAmount } from '@/shared/grid/test-sheet';
import type { PastePlan, PastedValue } from '@/shared/grid/types';
import { parseRublesToKopecks } from '@/shared/money/parse';

import { inputColumnId, sheetColumns, sheetRows, type SheetRow } from './sheet';
import '@/app/styles/tokens.css';
import '@/app/styles/base.css';
import './harness.css';

function applyValues(rows: readonly SheetRow[], values: readonly PastedValue<SheetRow>[]): SheetRow[] {
  const next = [...rows];
  for (const { rowIndex, columnId, value } of values) {
    const row = next[rowIndex];
    if (row === undefined) continue;
    // As a sheet does: empty clears the amount, a value that does not read as money is skipped.
    const parsed = value === '' ? { ok: true as const, kopecks: 0 } : parseRublesToKopecks(value);
    if (!parsed.ok) continue;
    next[rowIndex] = { ...row, amounts: { ...row.amounts, [columnId]: parsed.kopecks } };
  }
  return next;
}

interface SheetProps {
  rowCount: number;
  columnCount: number;
  /** Rows made in advance: the benchmark times drawing the grid, not making up its data. */
  initialRows?: SheetRow[];
}

function Sheet({ rowCount, columnCount, initialRows }: SheetProps) {
  const columns = useMemo(() => sheetColumns(columnCount), [columnCount]);
  const [rows, setRows] = useState(() => initialRows ?? sheetRows(rowCount, columnCount));
  // Rows that change without the person doing anything, as a refetch brings them: the end-to-end check adds one
  // while an editor is open, and no click on the page may take the focus out of that editor.
  useEffect(() => {
    let added = 0;
    window.gridSheet = {
      insertRow: (at, name) => {
        added += 1;
        const row: SheetRow = {
          id: `added-${String(added)}`,
          name,
          post: 'КПП-1',
          hours: '0',
          rate: '0',
          accrued: 0,
          amounts: {},
        };
        setRows((current) => [...current.slice(0, at), row, ...current.slice(at)]);
      },
    };
    return () => {
      delete window.gridSheet;
    };
  }, []);
  const [plan, setPlan] = useState<PastePlan<SheetRow> | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [selectedRows, setSelectedRows] = useState(0);

  return (
    <main className="harness">
      <div className="harness__grid">
        <DataGrid
          rows={rows}
          columns={columns}
          rowKey={(row) => row.id}
          rowLabel={(row) => row.name}
          label="Ведомость"
          emptyText="В этой ведомости нет ни одной строки."
          validate={validateAmount}
          onCommit={(row, columnId, value) => {
            setRows((current) =>
              applyValues(current, [{ row, rowIndex: current.indexOf(row), columnId, value }]),
            );
          }}
          onPaste={setPlan}
          onBlocked={setNote}
          onOpenSource={(source) => {
            setNote(`Откроется панель ${source.panel} (${source.id})`);
          }}
          onSelectionChange={(selected) => {
            setSelectedRows(selected.length);
          }}
        />
      </div>
      {plan !== null && (
        <section className="harness__strip" aria-label="Вставка">
          <p>{plan.summary}</p>
          <button
            type="button"
            onClick={() => {
              setRows((current) => applyValues(current, plan.accepted));
              setPlan(null);
            }}
          >
            Применить
          </button>
          <button
            type="button"
            onClick={() => {
              setPlan(null);
            }}
          >
            Отменить
          </button>
        </section>
      )}
      {note !== null && (
        <p className="harness__strip" aria-label="Пояснение">
          {note}
        </p>
      )}
      <p className="harness__strip">Выделено строк: {selectedRows}</p>
    </main>
  );
}

// What the benchmark drives inside the page, so that its clock is the page's own.
interface GridBench {
  /**
   * Draws a fresh sheet and resolves with the time from the render call to the frame that shows it, ms. The
   * sheet's rows are made before the clock starts.
   */
  mount: (rowCount: number, columnCount: number) => Promise<number>;
  /**
   * Scrolls the grid top to bottom by `stepRows` rows a frame. Resolves with, in ms: the frame-to-frame times
   * (animation frame deltas); for each scrolled frame, the time from the scroll event until the grid has drawn the
   * new rows with style and layout done (`update`), and until the frame is painted and committed (`work`).
   */
  scrollThrough: (stepRows: number) => Promise<{ frames: number[]; update: number[]; work: number[] }>;
  /** Elements inside the grid. */
  gridNodes: () => number;
  /** Times of `runs` plans of a rowCount × columnCount clipboard text over the typed columns, ms. */
  planPaste: (rowCount: number, columnCount: number, runs: number) => number[];
}

/** What the end-to-end check does to the sheet's rows from outside, as a refetch would. */
interface GridSheet {
  /** Puts a new person with no amounts at index `at`. */
  insertRow: (at: number, name: string) => void;
}

declare global {
  interface Window {
    gridBench?: GridBench;
    gridSheet?: GridSheet;
  }
}

const nextPaint = () =>
  new Promise<number>((resolve) => {
    requestAnimationFrame(() => {
      // The message arrives after the frame that the animation callback belongs to has been produced.
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        resolve(performance.now());
      };
      channel.port2.postMessage(null);
    });
  });

function scroller(): HTMLElement {
  const element = document.querySelector<HTMLElement>('.data-grid__scroller');
  if (element === null) throw new Error('На странице нет таблицы');
  return element;
}

const parameters = new URLSearchParams(window.location.search);
if (parameters.get('theme') === 'dark') document.documentElement.classList.add('dark');
const container = document.getElementById('root');
if (container === null) throw new Error('В странице нет элемента #root');
const root = createRoot(container);

if (parameters.has('bench')) {
  let mounted = 0;
  window.gridBench = {
    mount: async (rowCount, columnCount) => {
      flushSync(() => {
        root.render(null);
      });
      await nextPaint();
      mounted += 1;
      const rows = sheetRows(rowCount, columnCount);
      const started = performance.now();
      flushSync(() => {
        root.render(<Sheet key={mounted} rowCount={rowCount} columnCount={columnCount} initialRows={rows} />);
      });
      return (await nextPaint()) - started;
    },
    scrollThrough: (stepRows) =>
      new Promise((resolve) => {
        const element = scroller();
        const table = element.firstElementChild;
        element.scrollTop = 0;
        const step = stepRows * 28;
        const frames: number[] = [];
        const update: number[] = [];
        const work: number[] = [];
        let lastFrame: number | null = null;
        let scrolled: number | null = null;
        // Capturing on the document runs before the grid's own scroll listener, so the clock starts before the
        // grid reacts to the scroll.
        const onScrollStart = () => {
          scrolled ??= performance.now();
        };
        // Added after the grid's listener, so it runs once the grid has drawn the new rows. Reading a size makes
        // the engine do now the style and layout it would do later in the frame anyway, so they can be timed.
        const onScrollEnd = () => {
          if (scrolled === null || !(table instanceof HTMLElement)) return;
          void table.offsetHeight;
          update.push(performance.now() - scrolled);
        };
        document.addEventListener('scroll', onScrollStart, { capture: true, passive: true });
        element.addEventListener('scroll', onScrollEnd, { passive: true });
        const frame = (now: number) => {
          if (lastFrame !== null) frames.push(now - lastFrame);
          lastFrame = now;
          if (scrolled !== null) {
            const started = scrolled;
            scrolled = null;
            // The message comes after this frame's paint and commit: the frame's whole work on the page's thread.
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
              work.push(performance.now() - started);
            };
            channel.port2.postMessage(null);
          }
          if (element.scrollTop + element.clientHeight >= element.scrollHeight - 1) {
            document.removeEventListener('scroll', onScrollStart, { capture: true });
            element.removeEventListener('scroll', onScrollEnd);
            setTimeout(() => {
              resolve({ frames, update, work });
            }, 50);
            return;
          }
          element.scrollTop += step;
          requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
    gridNodes: () => document.querySelector('.data-grid')?.querySelectorAll('*').length ?? 0,
    planPaste: (rowCount, columnCount, runs) => {
      // Enough typed columns that `columnCount` of them follow the closed one: every value is parsed and
      // validated, none is turned away by the cell's behaviour.
      const rows = sheetRows(rowCount, columnCount + 9);
      const columns = sheetColumns(columnCount + 9);
      const start = columns.findIndex((column) => column.id === inputColumnId(2));
      const text = rows
        .map((_, row) =>
          Array.from({ length: columnCount }, (_, column) => `${String(row + column)} 500,50`).join('\t'),
        )
        .join('\n');
      const times: number[] = [];
      for (let run = 0; run < runs; run += 1) {
        const started = performance.now();
        const plan = planPaste({
          source: text,
          rows,
          columns,
          startRow: 0,
          startColumn: start,
          validate: validateAmount,
        });
        times.push(performance.now() - started);
        if (plan.accepted.length !== rowCount * columnCount) {
          throw new Error(`План не тот: ${plan.summary}`);
        }
      }
      return times;
    },
  };
} else {
  const count = (name: string, fallback: number) => {
    const text = parameters.get(name);
    const value = Number(text);
    return text !== null && text !== '' && Number.isInteger(value) && value >= 0 ? value : fallback;
  };
  root.render(
    <StrictMode>
      <Sheet rowCount={count('rows', 281)} columnCount={count('cols', 19)} />
    </StrictMode>,
  );
}
