// The test page of the shared form fields and screen states (e2e/harness): built apart from the product with the
// interface's own Vite, and served by the test itself under the demo server's origin at /harness/, so that the
// page's requests reach the demo server as same-origin calls, exactly as the built interface makes them. The page
// runs under the production content-security policy, read from the built interface.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import type { Page } from '@playwright/test';

const here = path.dirname(fileURLToPath(import.meta.url));
const harnessRoot = path.resolve(here, '..', 'harness');
const webRoot = path.resolve(here, '..', '..', 'web');
const fromWeb = createRequire(path.join(webRoot, 'package.json'));

export const HARNESS_PATH = '/harness/';

// Only the parts of Vite's interface used here; e2e/ does not install Vite, the interface does.
interface VitePlugin {
  name: string;
  enforce?: 'pre' | 'post';
  resolveId?: (
    this: { resolve: (source: string, importer: string, options: object) => Promise<unknown> },
    source: string,
    importer: string | undefined,
    options: object,
  ) => Promise<unknown> | null;
}
interface Vite {
  build: (config: Record<string, unknown>) => Promise<unknown>;
}

async function importFromWeb<Module>(name: string): Promise<Module> {
  return (await import(pathToFileURL(fromWeb.resolve(name)).href)) as Module;
}

// The page lives outside web/, where no packages are installed: its bare imports are resolved as if written in
// web/src, so it gets exactly the packages the product gets.
function packagesFromWeb(): VitePlugin {
  const stand = path.join(webRoot, 'src', 'harness-entry.ts');
  return {
    name: 'forms-harness-packages-from-web',
    enforce: 'pre',
    resolveId(source, importer, options) {
      if (importer === undefined || !importer.startsWith(harnessRoot)) return null;
      if (/^[./\0]/.test(source) || source.startsWith('@/')) return null;
      return this.resolve(source, stand, { ...options, skipSelf: true });
    },
  };
}

// Vite strips types without checking them, so the page is checked with the interface's compiler first.
function typeCheck(): void {
  const tsc = path.join(webRoot, 'node_modules', '.bin', 'tsc');
  const result = spawnSync(tsc, ['-p', harnessRoot], { encoding: 'utf8' });
  if (result.status !== 0) {
    throw new Error(`Стенд форм не проходит проверку типов:\n${result.stdout}${result.stderr}`);
  }
}

/** Builds the page into a fresh temporary directory and returns it; the caller removes it. */
export async function buildFormsHarness(): Promise<string> {
  typeCheck();
  const outDir = mkdtempSync(path.join(tmpdir(), 'tarvel-forms-harness-'));
  try {
    const { build } = await importFromWeb<Vite>('vite');
    const { default: react } = await importFromWeb<{ default: () => VitePlugin }>('@vitejs/plugin-react');
    await build({
      configFile: false,
      root: harnessRoot,
      base: HARNESS_PATH,
      logLevel: 'warn',
      plugins: [react(), packagesFromWeb()],
      resolve: { alias: { '@': path.join(webRoot, 'src') } },
      build: { outDir, emptyOutDir: true, target: 'chrome102', reportCompressedSize: false },
    });
    return outDir;
  } catch (error) {
    rmSync(outDir, { recursive: true, force: true });
    throw error;
  }
}

/** The policy the built interface carries in its page, so the test page lives under the same rules. */
export function productionPolicy(): string {
  const page = path.join(webRoot, 'dist', 'index.html');
  if (!existsSync(page))
    throw new Error(`Нет собранного интерфейса: ${page}. Выполните npm run build в web/.`);
  const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(
    readFileSync(page, 'utf8'),
  );
  if (meta?.[1] === undefined) throw new Error('В собранной странице нет политики безопасности');
  return meta[1].replaceAll('&quot;', '"').replaceAll('&lt;', '<').replaceAll('&amp;', '&');
}

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.svg': 'image/svg+xml',
};

/** Answers the page's own files from `dir`; everything else (the API) goes on to the demo server. */
export async function serveFormsHarness(page: Page, dir: string, policy: string): Promise<void> {
  await page.route(`**${HARNESS_PATH}**`, async (route) => {
    const { pathname } = new URL(route.request().url());
    const relative = pathname.slice(HARNESS_PATH.length) || 'index.html';
    const file = path.join(dir, relative);
    if (!file.startsWith(dir + path.sep) || statSync(file, { throwIfNoEntry: false })?.isFile() !== true) {
      await route.fulfill({ status: 404, body: '' });
      return;
    }
    const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
    await route.fulfill({
      status: 200,
      headers: {
        'Content-Type': type,
        ...(type.startsWith('text/html') ? { 'Content-Security-Policy': policy } : {}),
      },
      body: readFileSync(file),
    });
  });
}
