import { expect, test, type Page } from '@playwright/test';

import { startDemoServer, type DemoServer } from '../support/demo-server';
import { seriousViolations } from '../support/axe';

/**
 * Opens an address as a colleague's link would be opened: a browser keeps no session across a page load, so the
 * gate asks for sign-in first and then leads to the very address that was opened.
 */
async function openSignedIn(page: Page, server: DemoServer, address: string, load = true) {
  const finance = server.accounts.get('finance');
  if (finance === undefined) throw new Error('the demo server has no account finance');
  if (load) await page.goto(address);
  await expect(page).toHaveURL(`${server.url}/login`);
  await page.getByRole('textbox', { name: 'Имя входа' }).fill(finance.login);
  await page.getByLabel('Фраза для входа').fill(finance.phrase);
  await page.getByRole('button', { name: 'Войти' }).click();
  await expect(page).toHaveURL(address);
}

const panels = (page: Page) => page.locator('.panel');
const closeButton = (page: Page) => page.getByRole('button', { name: 'Закрыть панель (Esc)' });

test.describe('the panel stack in the address', () => {
  let server: DemoServer;

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  test('a panel opened by its address closes by Esc and by its close button; Back and a reload keep it', async ({
    page,
  }) => {
    const withPanel = `${server.url}/money/accountable?p=notifications:all`;
    await openSignedIn(page, server, withPanel);
    const notifications = page.getByRole('region', { name: 'Уведомления' });
    await expect(notifications).toBeVisible();
    await expect(notifications).toContainText('Адрес уже настоящий: эта ссылка откроет ту же стопку.');
    expect(await seriousViolations(page)).toEqual([]);

    await page.keyboard.press('Escape');
    await expect(page).toHaveURL(`${server.url}/money/accountable`);
    await expect(panels(page)).toHaveCount(0);

    // The close was a history entry of its own: Back re-opens the panel, and a reload keeps it.
    await page.goBack();
    await expect(page).toHaveURL(withPanel);
    await expect(notifications).toBeVisible();
    await page.reload();
    await openSignedIn(page, server, withPanel, false);
    await expect(notifications).toBeVisible();

    // By keyboard alone: the open panel holds focus, and its first stop is the close button.
    await expect(notifications).toBeFocused();
    await page.keyboard.press('Tab');
    await expect(closeButton(page)).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(page).toHaveURL(`${server.url}/money/accountable`);
    await expect(panels(page)).toHaveCount(0);
  });

  test('three panels: only the top one can be closed, Esc closes the top then the next, the layer the top', async ({
    page,
  }) => {
    // A kind that no section registers shows its fallback and closes like any other.
    await openSignedIn(
      page,
      server,
      `${server.url}/money/accountable?p=notifications:all,e2e-probe:7f3c,e2e-probe:8a01`,
    );

    await expect(panels(page)).toHaveCount(3);
    await expect(closeButton(page)).toHaveCount(1);
    const top = page.getByRole('region', { name: 'Панель «e2e-probe»' }).last();
    await expect(top).toContainText('8a01');
    await expect(top).toContainText(
      'Содержимое панели «e2e-probe» появится вместе с экранами своего раздела.',
    );
    await expect(top.getByRole('button', { name: 'Закрыть панель (Esc)' })).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);

    await page.keyboard.press('Escape');
    await expect(page).toHaveURL(`${server.url}/money/accountable?p=notifications:all,e2e-probe:7f3c`);
    await expect(panels(page)).toHaveCount(2);

    // The dimming layer lies over the section area outside the panels; its far left edge is clear of them.
    await page.locator('.panel-stack__dim').click({ position: { x: 5, y: 200 } });
    await expect(page).toHaveURL(`${server.url}/money/accountable?p=notifications:all`);

    await page.keyboard.press('Escape');
    await expect(page).toHaveURL(`${server.url}/money/accountable`);
    await expect(panels(page)).toHaveCount(0);
  });
});
