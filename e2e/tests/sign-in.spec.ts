import { expect, test, type Page, type Response } from '@playwright/test';

import { seriousViolations } from '../support/axe';
import { startDemoServer, type DemoAccount, type DemoServer } from '../support/demo-server';

function account(server: DemoServer, login: string): DemoAccount {
  const found = server.accounts.get(login);
  if (found === undefined) throw new Error(`the demo server has no account ${login}`);
  return found;
}

async function fillAndSubmit(page: Page, login: string, phrase: string) {
  await page.getByRole('textbox', { name: 'Имя входа' }).fill(login);
  await page.getByLabel('Фраза для входа').fill(phrase);
  await page.getByRole('button', { name: 'Войти' }).click();
}

const signOutButton = (page: Page) => page.getByRole('button', { name: 'Выйти' });
const rail = (page: Page) => page.getByRole('navigation', { name: 'Разделы' });

test.describe('sign-in against the demo server', () => {
  let server: DemoServer;

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  test('a demo account signs in, lands on its start screen in the workspace, and signs out again', async ({
    page,
  }) => {
    const finance = account(server, 'finance');
    await page.goto(`${server.url}/`);
    await expect(page).toHaveURL(`${server.url}/login`);
    await expect(page.getByRole('textbox', { name: 'Имя входа' })).toBeFocused();
    expect(await seriousViolations(page)).toEqual([]);

    await fillAndSubmit(page, `  ${finance.login} `, finance.phrase);

    await expect(page).toHaveURL(`${server.url}/money/accountable`);
    await expect(page.getByText(finance.displayName)).toBeVisible();
    await expect(rail(page).getByRole('link', { name: 'Деньги' })).toHaveAttribute('aria-current', 'page');
    expect(await seriousViolations(page)).toEqual([]);
    // The renewal token of a browser lives in memory only; nothing of the session is in plain storage.
    const stored = await page.evaluate(() => Object.keys(localStorage));
    expect(stored).not.toContain('tarvel.auth.refresh');

    await signOutButton(page).click();
    await expect(page).toHaveURL(`${server.url}/login`);
    await expect(page.getByRole('button', { name: 'Войти' })).toBeVisible();
    expect(await page.evaluate(() => localStorage.getItem('tarvel.query-cache'))).toBeNull();
    // Back into the protected area without a session: the gate sends the person to sign in.
    await page.goto(`${server.url}/money/accountable`);
    await expect(page).toHaveURL(`${server.url}/login`);
  });

  test('a wrong phrase shows the server’s message and leaves the address panel closed', async ({ page }) => {
    await page.goto(`${server.url}/login`);
    await fillAndSubmit(page, 'finance', 'не-та-фраза');

    const alert = page.getByRole('alert');
    await expect(alert).toContainText('Неверное имя входа или фраза');
    await expect(alert).toContainText('введите имя и фразу заново');
    await expect(page.getByRole('textbox', { name: 'Адрес сервера' })).toHaveCount(0);
    await expect(page.getByRole('button', { name: `Сервер по умолчанию: ${server.url}` })).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);
  });

  test('"next" is followed after sign-in, a foreign one is not', async ({ page }) => {
    const finance = account(server, 'finance');
    await page.goto(`${server.url}/login?next=%2F%2Fevil.example%2F`);
    await fillAndSubmit(page, finance.login, finance.phrase);
    await expect(page).toHaveURL(`${server.url}/money/accountable`);

    await signOutButton(page).click();
    await page.goto(`${server.url}/login?next=%2Fpayroll%2Ftimesheet`);
    await fillAndSubmit(page, finance.login, finance.phrase);
    await expect(page).toHaveURL(`${server.url}/payroll/timesheet`);
  });
});

test('a stopped server shows "нет связи с сервером" and opens the address panel', async ({ page }) => {
  const server = await startDemoServer();
  try {
    await page.goto(`${server.url}/login`);
    await expect(page.getByRole('button', { name: 'Войти' })).toBeVisible();
  } finally {
    await server.stop();
  }

  await fillAndSubmit(page, 'finance', 'какая-то фраза');

  const alert = page.getByRole('alert');
  await expect(alert).toContainText('нет связи с сервером');
  await expect(alert).toContainText('проверьте сеть и повторите');
  await expect(page.getByRole('textbox', { name: 'Адрес сервера' })).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);
});

test('with a token life of a few seconds, the session renews by itself while the person works', async ({
  page,
}) => {
  // Three token lives of working, plus the server's first start.
  test.setTimeout(60_000);
  // Tokens live 6 seconds: each is renewed after 5, the floor of the renewal delay.
  const server = await startDemoServer({ accessTtlSeconds: 6 });
  try {
    const finance = account(server, 'finance');
    const renewals: number[] = [];
    let accessToken = '';
    page.on('response', (response: Response) => {
      if (new URL(response.url()).pathname !== '/api/v1/auth/refresh') return;
      renewals.push(response.status());
      void response.json().then(
        (body: unknown) => {
          if (typeof body === 'object' && body !== null && 'access_token' in body) {
            accessToken = String(body.access_token);
          }
        },
        () => undefined,
      );
    });

    await page.goto(`${server.url}/login`);
    await fillAndSubmit(page, finance.login, finance.phrase);
    await expect(rail(page)).toBeVisible();

    // Three token lives go by while the person moves between sections: each move follows the next renewal.
    for (const section of ['Люди', 'Расчёт', 'Деньги']) {
      const before = renewals.length;
      await expect.poll(() => renewals.length, { timeout: 15_000 }).toBeGreaterThan(before);
      await rail(page).getByRole('link', { name: section }).click();
      await expect(rail(page).getByRole('link', { name: section })).toHaveAttribute('aria-current', 'page');
    }

    expect(renewals.length).toBeGreaterThanOrEqual(3);
    expect(renewals.every((status) => status === 200)).toBe(true);
    await expect(page).toHaveURL(`${server.url}/money/accountable`);
    await expect(signOutButton(page)).toBeVisible();
    // The token the page holds now is a live one: the server accepts it.
    const me = await page.request.get(`${server.url}/api/v1/me`, {
      headers: { Authorization: `Bearer ${accessToken}` },
    });
    expect(me.status()).toBe(200);
  } finally {
    await server.stop();
  }
});

const REFRESH_PATH = '/api/v1/auth/refresh';
const LOGOUT_PATH = '/api/v1/auth/logout';
const pathOf = (url: string) => new URL(url).pathname;

test('a server that hangs cannot hold a sign-out: the sign-in screen, and nothing of the session is left', async ({
  page,
}) => {
  const server = await startDemoServer();
  try {
    const finance = account(server, 'finance');
    let renewalToken = '';
    page.on('response', (response: Response) => {
      if (pathOf(response.url()) !== '/api/v1/auth/login') return;
      void response.json().then(
        (body: unknown) => {
          if (typeof body === 'object' && body !== null && 'refresh_token' in body) {
            renewalToken = String(body.refresh_token);
          }
        },
        () => undefined,
      );
    });

    await page.goto(`${server.url}/login`);
    await fillAndSubmit(page, finance.login, finance.phrase);
    await expect(rail(page)).toBeVisible();
    // The person's answers are on disk and the token is known, so their absence below means something.
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('tarvel.query-cache') !== null))
      .toBe(true);
    await expect.poll(() => renewalToken).not.toBe('');

    server.freeze();
    const givenUp = page.waitForEvent('requestfailed', (request) => pathOf(request.url()) === LOGOUT_PATH);
    await signOutButton(page).click();

    await expect(page.getByRole('button', { name: 'Войти' })).toBeVisible({ timeout: 6_000 });
    await expect(page).toHaveURL(`${server.url}/login`);
    // The request to the hanging server is given up by the client's own limit.
    await givenUp;
    const storage = await page.evaluate(() => ({
      local: Object.fromEntries(Object.entries(localStorage)),
      session: Object.fromEntries(Object.entries(sessionStorage)),
    }));
    expect(Object.keys(storage.local)).not.toContain('tarvel.query-cache');
    expect(Object.keys(storage.local)).not.toContain('tarvel.auth.refresh');
    expect(JSON.stringify(storage)).not.toContain(renewalToken);
    expect(await seriousViolations(page)).toEqual([]);
  } finally {
    server.thaw();
    await server.stop();
  }
});

test('a network cut inside the token life leaves the person signed in on the same screen', async ({
  page,
}) => {
  // The server's first start, a renewal due after 10 seconds, three failed attempts and the one that succeeds.
  test.setTimeout(90_000);
  // Tokens live 70 seconds: the renewal is due a minute before the end, and the cut stays well inside the life.
  const server = await startDemoServer({ accessTtlSeconds: 70 });
  try {
    const finance = account(server, 'finance');
    let failedRenewals = 0;
    let renewed = 0;
    page.on('response', (response: Response) => {
      if (pathOf(response.url()) === REFRESH_PATH && response.status() === 200) renewed += 1;
    });

    await page.goto(`${server.url}/login`);
    await fillAndSubmit(page, finance.login, finance.phrase);
    await rail(page).getByRole('link', { name: 'Люди' }).click();
    await expect(rail(page).getByRole('link', { name: 'Люди' })).toHaveAttribute('aria-current', 'page');
    const screenAddress = page.url();

    // No network for the server's API: every request fails as with a pulled cable.
    const renewedBeforeCut = renewed;
    await page.route('**/api/**', (route) => {
      if (pathOf(route.request().url()) === REFRESH_PATH) failedRenewals += 1;
      return route.abort('internetdisconnected');
    });
    await expect.poll(() => failedRenewals, { timeout: 40_000 }).toBeGreaterThanOrEqual(3);
    await expect(page).toHaveURL(screenAddress);
    await expect(signOutButton(page)).toBeVisible();

    await page.unroute('**/api/**');
    await expect.poll(() => renewed, { timeout: 40_000 }).toBeGreaterThan(renewedBeforeCut);
    await expect(page).toHaveURL(screenAddress);
    await expect(signOutButton(page)).toBeVisible();
    await expect(page.getByText(finance.displayName)).toBeVisible();
  } finally {
    await server.stop();
  }
});
