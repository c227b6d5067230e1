import { expect, test, type Page } from '@playwright/test';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

import { seriousViolations } from '../support/axe';

// Some other web server answering with a page of its own: a router's admin page, a proxy's placeholder, another
// program on the same machine. One lets the page read its answer (as permissive servers do), one does not, and
// the person must get a different reason for each.
function startHtmlServer(allowOtherOrigins: boolean): Promise<Server> {
  const server = createServer((_request, response) => {
    response.writeHead(200, {
      'Content-Type': 'text/html; charset=utf-8',
      ...(allowOtherOrigins ? { 'Access-Control-Allow-Origin': '*' } : {}),
    });
    response.end('<!doctype html><html lang="en"><title>Router</title><h1>It works!</h1></html>');
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve(server);
    });
  });
}

function addressOf(server: Server): string {
  return `127.0.0.1:${String((server.address() as AddressInfo).port)}`;
}

function stop(server: Server | undefined): Promise<void> {
  return new Promise((resolve) => {
    if (server === undefined) {
      resolve();
      return;
    }
    server.closeAllConnections();
    server.close(() => {
      resolve();
    });
  });
}

async function checkAndSave(page: Page, typed: string) {
  const field = page.getByRole('textbox', { name: 'Адрес сервера' });
  await field.fill(typed);
  await page.getByRole('button', { name: 'Проверить и сохранить' }).click();
}

function storedAddress(page: Page): Promise<string | null> {
  return page.evaluate(() => localStorage.getItem('tarvel.server-address'));
}

test.describe('server address panel', () => {
  let readableHtml: Server | undefined;
  let closedHtml: Server | undefined;

  test.beforeAll(async () => {
    readableHtml = await startHtmlServer(true);
    closedHtml = await startHtmlServer(false);
  });

  test.afterAll(async () => {
    await Promise.all([stop(readableHtml), stop(closedHtml)]);
  });

  test('checks and saves the demo server’s address, which holds after a reload', async ({
    page,
    baseURL,
  }) => {
    await page.goto('/');
    // Served by the demo server itself, the built page talks to its own origin until told otherwise.
    await page.getByRole('button', { name: `Сервер по умолчанию: ${String(baseURL)}` }).click();

    // Typed without the scheme, as a person would; a loopback address gets plain HTTP.
    await checkAndSave(page, new URL(String(baseURL)).host);
    await expect(page.getByRole('status').filter({ hasText: 'Адрес' })).toHaveText(
      'Адрес сохранён. Можно входить.',
    );
    expect(await storedAddress(page)).toBe(baseURL);

    await page.reload();
    await expect(page.getByRole('button', { name: `Сервер: ${String(baseURL)}` })).toBeVisible();
  });

  const refusals = [
    {
      name: 'a web page it can read',
      server: () => readableHtml,
      reason: 'по адресу отвечает не сервер Тарвела',
    },
    {
      name: 'a web page closed to other sites',
      server: () => closedHtml,
      reason: 'по этому адресу никто не отвечает',
    },
  ];

  for (const { name, server, reason } of refusals) {
    test(`refuses an address where ${name} answers, and stores nothing`, async ({ page, baseURL }) => {
      const html = server();
      if (html === undefined) throw new Error('the HTML server did not start');
      await page.goto('/');
      await page.getByRole('button', { name: `Сервер по умолчанию: ${String(baseURL)}` }).click();

      await checkAndSave(page, addressOf(html));
      await expect(page.getByText(`Не сохранила: ${reason}.`)).toBeVisible();
      expect(await storedAddress(page)).toBeNull();

      await page.getByRole('button', { name: 'Свернуть' }).click();
      await expect(
        page.getByRole('button', { name: `Сервер по умолчанию: ${String(baseURL)}` }),
      ).toBeFocused();
    });
  }

  test('the open panel has no serious or critical accessibility violations', async ({ page, baseURL }) => {
    await page.goto('/');
    await page.getByRole('button', { name: `Сервер по умолчанию: ${String(baseURL)}` }).click();
    await checkAndSave(page, String(baseURL));
    await expect(page.getByText('Адрес сохранён. Можно входить.')).toBeVisible();

    expect(await seriousViolations(page)).toEqual([]);
  });
});
