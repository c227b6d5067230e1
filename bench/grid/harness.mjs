// Builds the grid's test page (bench/grid/harness) with the interface's own Vite and serves it from a plain static
// server. The page imports the grid from web/src but is never part of the product's build: the product has no
// playground route, and the end-to-end check and the benchmark need a page all the same.
//
//   node bench/grid/harness.mjs [port]   builds into a temporary directory and serves it on 127.0.0.1 until
//                                        SIGTERM or SIGINT (the end-to-end run starts it this way)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const harnessRoot = path.join(here, 'harness');
const webRoot = path.resolve(here, '..', '..', 'web');
const fromWeb = createRequire(path.join(webRoot, 'package.json'));
const importFromWeb = async (name) => import(pathToFileURL(fromWeb.resolve(name)).href);

// The page lives outside web/, where no node_modules would be found: its bare imports are resolved as if they
// were written in web/src, so it gets exactly the packages the product gets.
function packagesFromWeb() {
  const stand = path.join(webRoot, 'src', 'harness-entry.ts');
  return {
    name: 'grid-harness-packages-from-web',
    enforce: 'pre',
    resolveId(source, importer, options) {
      if (importer === undefined || !importer.startsWith(harnessRoot)) return null;
      if (/^[./\0]/.test(source) || source.startsWith('@/')) return null;
      return this.resolve(source, stand, { ...options, skipSelf: true });
    },
  };
}

// Vite strips types without checking them; the page is checked with the interface's compiler and settings first.
function typeCheck() {
  const tsc = path.join(webRoot, 'node_modules', '.bin', 'tsc');
  const result = spawnSync(tsc, ['-p', here], { encoding: 'utf8' });
  if (result.status !== 0) {
    throw new Error(`Стенд таблицы не проходит проверку типов:\n${result.stdout}${result.stderr}`);
  }
}

/** Builds the page into `outDir` (production React: the benchmark measures what people will run). */
export async function buildHarness(outDir) {
  typeCheck();
  const { build } = await importFromWeb('vite');
  const { default: react } = await importFromWeb('@vitejs/plugin-react');
  await build({
    configFile: false,
    root: harnessRoot,
    base: './',
    logLevel: 'warn',
    plugins: [react(), packagesFromWeb()],
    resolve: { alias: { '@': path.join(webRoot, 'src') } },
    build: { outDir, emptyOutDir: true, target: 'chrome102', reportCompressedSize: false },
  });
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

/** Serves `dir` on 127.0.0.1:`port` (0 picks a free port); resolves with the server once it listens. */
export function serveDirectory(dir, port) {
  const server = createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    const file = path.join(dir, pathname === '/' ? 'index.html' : pathname);
    if (!file.startsWith(dir + path.sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

/** Builds into a temporary directory and serves it; `close()` stops the server and removes the directory. */
export async function startHarness(port = 0) {
  const dir = mkdtempSync(path.join(tmpdir(), 'tarvel-grid-harness-'));
  try {
    await buildHarness(dir);
    const server = await serveDirectory(dir, port);
    const { port: bound } = server.address();
    return {
      url: `http://127.0.0.1:${String(bound)}/`,
      close: () =>
        new Promise((resolve) => {
          server.close(() => {
            rmSync(dir, { recursive: true, force: true });
            resolve();
          });
          server.closeAllConnections();
        }),
    };
  } catch (error) {
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const harness = await startHarness(Number(process.argv[2] ?? 0));
  console.log(`Стенд таблицы: ${harness.url}`);
  for (const signal of ['SIGTERM', 'SIGINT']) {
    process.on(signal, () => {
      void harness.close().then(() => process.exit(0));
    });
  }
}
