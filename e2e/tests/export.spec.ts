import { expect, test, type Page } from "@playwright/test";
import {
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { seriousViolations } from "../support/axe";
import { startDemoServer, type DemoServer } from "../support/demo-server";

// The export button in a real browser against the demo server: the staffing workbook is built by the server,
// fetched with the person's token and downloaded under its Cyrillic name. No section screen carries the button
// yet, so the test builds a page of its own that signs in and draws the button, and serves it under the
// server's origin, where the page's requests are same-origin calls as in the product.

const here = path.dirname(fileURLToPath(import.meta.url));
const webRoot = path.resolve(here, "..", "..", "web");
const fromWeb = createRequire(path.join(webRoot, "package.json"));
const PAGE_PATH = "/export-page/";

const PAGE_HTML = `<!doctype html>
<html lang="ru">
  <head><meta charset="utf-8" /><title>Выгрузка</title></head>
  <body><div id="root"></div><script type="module" src="./main.tsx"></script></body>
</html>
`;

const PAGE_SCRIPT = `
import { createRoot } from 'react-dom/client';

import { setServerAddress } from '@/shared/api/server-address';
import { installSession, login } from '@/shared/auth/session';
import { exportStaffing } from '@/shared/reports/api';
import { ExportButton } from '@/shared/reports/export-button';
import { ToastArea } from '@/shared/ui/toasts/toast-area';
import '@/app/styles/tokens.css';
import '@/app/styles/base.css';

Object.assign(window, {
  async signInAndDraw(name: string, phrase: string) {
    setServerAddress(location.origin);
    installSession();
    await login(name, phrase);
    const root = document.getElementById('root');
    if (root === null) throw new Error('no root');
    createRoot(root).render(
      <>
        <ToastArea />
        <main>
          <h1>Укомплектованность</h1>
          <ExportButton fetchFile={() => exportStaffing()} что="недобор" />
        </main>
      </>,
    );
  },
});
`;

interface ViteBuild {
  build: (config: Record<string, unknown>) => Promise<unknown>;
}

async function importFromWeb<Module>(name: string): Promise<Module> {
  return (await import(pathToFileURL(fromWeb.resolve(name)).href)) as Module;
}

/** Builds the page with the interface's own Vite into a temporary folder; the caller removes it. */
async function buildPage(): Promise<string> {
  const root = mkdtempSync(path.join(tmpdir(), "tarvel-export-page-"));
  writeFileSync(path.join(root, "index.html"), PAGE_HTML);
  writeFileSync(path.join(root, "main.tsx"), PAGE_SCRIPT);
  const { build } = await importFromWeb<ViteBuild>("vite");
  const { default: react } = await importFromWeb<{ default: () => unknown }>(
    "@vitejs/plugin-react",
  );
  // The page lives outside web/, where no packages are installed: bare imports resolve as from web/src.
  const stand = path.join(webRoot, "src", "export-page-entry.ts");
  const packagesFromWeb = {
    name: "export-page-packages-from-web",
    enforce: "pre",
    resolveId(
      this: {
        resolve: (
          source: string,
          importer: string,
          options: object,
        ) => Promise<unknown>;
      },
      source: string,
      importer: string | undefined,
      options: object,
    ) {
      if (importer === undefined || !importer.startsWith(root)) return null;
      if (/^[./\0]/.test(source) || source.startsWith("@/")) return null;
      return this.resolve(source, stand, { ...options, skipSelf: true });
    },
  };
  await build({
    configFile: false,
    root,
    base: PAGE_PATH,
    logLevel: "warn",
    plugins: [react(), packagesFromWeb],
    resolve: { alias: { "@": path.join(webRoot, "src") } },
    build: {
      outDir: path.join(root, "dist"),
      emptyOutDir: true,
      target: "chrome102",
      reportCompressedSize: false,
    },
  });
  return root;
}

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".woff2": "font/woff2",
};

async function servePage(page: Page, root: string): Promise<void> {
  const dist = path.join(root, "dist");
  await page.route(`**${PAGE_PATH}**`, async (route) => {
    const { pathname } = new URL(route.request().url());
    const file = path.join(
      dist,
      pathname.slice(PAGE_PATH.length) || "index.html",
    );
    if (
      !file.startsWith(dist + path.sep) ||
      statSync(file, { throwIfNoEntry: false })?.isFile() !== true
    ) {
      await route.fulfill({ status: 404, body: "" });
      return;
    }
    await route.fulfill({
      status: 200,
      headers: {
        "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
      },
      body: readFileSync(file),
    });
  });
}

async function openAs(
  page: Page,
  server: DemoServer,
  login: string,
): Promise<void> {
  const account = server.accounts.get(login);
  if (account === undefined)
    throw new Error(`the demo server has no account ${login}`);
  await page.goto(`${server.url}${PAGE_PATH}`);
  await page.evaluate(
    ([name, phrase]) =>
      (
        window as unknown as {
          signInAndDraw: (n: string, p: string) => Promise<void>;
        }
      ).signInAndDraw(name, phrase),
    [account.login, account.phrase] as const,
  );
}

test.describe("workbook export in a browser", () => {
  let server: DemoServer;
  let pageRoot: string;

  test.beforeAll(async () => {
    test.setTimeout(120_000);
    [server, pageRoot] = await Promise.all([startDemoServer(), buildPage()]);
  });
  test.afterAll(async () => {
    await server.stop();
    rmSync(pageRoot, { recursive: true, force: true });
  });

  test("downloads the staffing workbook under its Cyrillic name and says so", async ({
    page,
  }) => {
    await servePage(page, pageRoot);
    await openAs(page, server, "finance");
    const button = page.getByRole("button", { name: "Выгрузить недобор" });
    await expect(button).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);

    const requests: string[] = [];
    page.on("request", (request) => {
      if (request.url().includes("/api/v1/reports/"))
        requests.push(request.url());
    });
    const downloading = page.waitForEvent("download");
    await button.click();
    const download = await downloading;

    expect(download.suggestedFilename()).toBe("Укомплектованность.xlsx");
    const bytes = readFileSync(await download.path());
    // A zip container holding a workbook with the report's sheets (entry names are stored uncompressed).
    expect(bytes.subarray(0, 4)).toEqual(Buffer.from([0x50, 0x4b, 0x03, 0x04]));
    expect(bytes.includes(Buffer.from("xl/workbook.xml"))).toBe(true);
    expect(bytes.includes(Buffer.from("xl/worksheets/sheet3.xml"))).toBe(true);

    const toasts = page.getByRole("region", { name: "Подтверждения" });
    await expect(toasts.getByText("Файл сохранён")).toBeVisible();
    await expect(toasts.getByText("Укомплектованность.xlsx")).toBeVisible();
    await expect(button).toHaveText("Выгрузить недобор");
    expect(requests).toEqual([`${server.url}/api/v1/reports/staffing/export`]);
    expect(await seriousViolations(page)).toEqual([]);
  });

  test("without the report right explains it under the button and asks the server nothing", async ({
    page,
  }) => {
    await servePage(page, pageRoot);
    await openAs(page, server, "recruiter");
    const requests: string[] = [];
    page.on("request", (request) => {
      if (request.url().includes("/api/v1/reports/"))
        requests.push(request.url());
    });

    await page.getByRole("button", { name: "Выгрузить недобор" }).click();

    await expect(page.getByRole("main").getByRole("status")).toHaveText(
      "Выгрузку открывает право на отчёты. Попросите администратора выдать его — либо попросите файл у того, у кого право есть.",
    );
    await expect(
      page.getByRole("button", { name: "Выгрузить недобор" }),
    ).toBeEnabled();
    expect(requests).toEqual([]);
    expect(await seriousViolations(page)).toEqual([]);
  });
});
