import { rmSync } from 'node:fs';

import { expect, test, type Page } from '@playwright/test';

import {
  buildFormsHarness,
  HARNESS_PATH,
  productionPolicy,
  serveFormsHarness,
} from '../support/forms-harness';
import { seriousViolations } from '../support/axe';

// The shared form fields and screen states on their test page (e2e/harness). The form sends a real sign-in to
// the demo server, whose refusal names the fields at fault.

let harnessDir = '';
let policy = '';

test.beforeAll(async () => {
  // Building the page with the interface's compiler and bundler takes a while on this machine.
  test.setTimeout(180_000);
  harnessDir = await buildFormsHarness();
  policy = productionPolicy();
});

test.afterAll(() => {
  if (harnessDir !== '') rmSync(harnessDir, { recursive: true, force: true });
});

test.beforeEach(async ({ page }) => {
  await serveFormsHarness(page, harnessDir, policy);
});

// A script or picture the policy blocks is reported only on the console. The browser also notes every refusal
// there, which is expected when the test provokes one.
function collectConsoleErrors(page: Page, expectedStatus?: number): string[] {
  const errors: string[] = [];
  const expected = `the server responded with a status of ${String(expectedStatus)}`;
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().includes(expected)) errors.push(message.text());
  });
  page.on('pageerror', (error) => {
    errors.push(error.message);
  });
  return errors;
}

function collectRequests(page: Page): string[] {
  const urls: string[] = [];
  page.on('request', (request) => {
    urls.push(request.url());
  });
  return urls;
}

const loginField = (page: Page) => page.getByRole('textbox', { name: 'Имя входа' });
const passwordField = (page: Page) => page.getByLabel('Фраза для входа');
const deviceField = (page: Page) => page.getByRole('combobox', { name: 'Где открыта программа' });

// Spaces for a name, no phrase and a device kind the server does not know: three fields at fault at once.
async function sendFaultySignIn(page: Page) {
  await page.goto(`${HARNESS_PATH}?view=form`);
  await loginField(page).fill('   ');
  await deviceField(page).click();
  await page.getByRole('option', { name: 'Телевизор' }).click();
  const answer = page.waitForResponse((response) => response.url().endsWith('/api/v1/auth/login'));
  await page.getByRole('button', { name: 'Войти' }).click();
  return answer;
}

test.describe('form fields', () => {
  test('a form shows server field errors under its fields', async ({ page }) => {
    const errors = collectConsoleErrors(page, 422);
    const answer = await sendFaultySignIn(page);
    expect(answer.status()).toBe(422);
    const envelope = (await answer.json()) as { fields?: Record<string, string> };
    expect(Object.keys(envelope.fields ?? {}).sort()).toEqual(['device_kind', 'login', 'password']);

    await expect(loginField(page)).toHaveAttribute('aria-invalid', 'true');
    await expect(loginField(page)).toHaveAccessibleDescription('Введите имя входа');
    await expect(passwordField(page)).toHaveAccessibleDescription('Введите фразу для входа');
    await expect(deviceField(page)).toHaveAccessibleDescription('Одно из: web, desktop, ios, android');
    // A field the server said nothing about keeps its hint.
    await expect(page.getByRole('textbox', { name: 'Работает с' })).toHaveAccessibleDescription(
      'Как в приказе о приёме',
    );
    // The keyboard lands on the first field at fault.
    await expect(loginField(page)).toBeFocused();

    // Under the field, not somewhere else on the page.
    const input = await loginField(page).boundingBox();
    const message = await page.getByText('Введите имя входа').boundingBox();
    expect(input).not.toBeNull();
    expect(message).not.toBeNull();
    if (input !== null && message !== null) {
      expect(message.y).toBeGreaterThanOrEqual(input.y + input.height);
      expect(message.y - (input.y + input.height)).toBeLessThan(24);
    }

    const block = page.getByRole('alert');
    await expect(block).toContainText('Проверьте отмеченные поля');
    await expect(block).toContainText('исправьте поля и отправьте снова');

    // The server objected to the old value; once the person changes it, the objection goes.
    await loginField(page).fill('dispatcher');
    await expect(loginField(page)).toHaveAttribute('aria-invalid', 'false');
    await expect(passwordField(page)).toHaveAttribute('aria-invalid', 'true');
    expect(errors).toEqual([]);
  });

  for (const theme of ['light', 'dark'] as const) {
    test(`has no serious or critical accessibility violations with server errors shown, ${theme} theme`, async ({
      page,
    }) => {
      await page.goto(`${HARNESS_PATH}?view=form&theme=${theme}`);
      await expect(loginField(page)).toBeVisible();
      expect(await seriousViolations(page)).toEqual([]);

      await sendFaultySignIn(page);
      await expect(page.getByRole('alert')).toBeVisible();
      expect(await seriousViolations(page)).toEqual([]);
    });
  }
});

test.describe('screen states', () => {
  const picturePanel = (page: Page) => page.getByRole('region', { name: 'Пустой список с картинкой' });
  const playerFetched = (urls: readonly string[]) => urls.some((url) => /lottie/i.test(url));

  test('the animated picture plays from the interface’s own files under the production policy', async ({
    page,
    baseURL,
  }) => {
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    const errors = collectConsoleErrors(page);
    const requests = collectRequests(page);
    await page.goto(`${HARNESS_PATH}?view=states`);

    const stage = picturePanel(page).locator('.empty-picture__stage');
    await expect(stage).toHaveAttribute('data-playing', 'true');
    await expect(stage.locator('svg')).toBeVisible();
    await expect(picturePanel(page).locator('svg[data-picture]')).toHaveCount(0);
    // Drawn in the theme's illustration grey and primary purple, not in the clip's own black and green.
    const colours = await stage.evaluate((element) => {
      const painted = [...element.querySelectorAll('path')].flatMap((path) => [
        path.getAttribute('stroke'),
        path.getAttribute('fill'),
      ]);
      return [...new Set(painted.filter((colour) => colour !== null && colour !== 'none'))].sort();
    });
    expect(colours).toEqual(['rgb(124,79,242)', 'rgb(158,165,178)']);
    // The filter-emptied list keeps its icon: no picture there at all.
    await expect(
      page.getByRole('region', { name: 'Пустой список под отбором' }).locator('.empty-picture'),
    ).toHaveCount(0);

    expect(playerFetched(requests)).toBe(true);
    expect(
      requests.filter((url) => !url.startsWith(`${baseURL ?? ''}/`) && !url.startsWith('data:')),
    ).toEqual([]);
    expect(errors).toEqual([]);
  });

  test('with reduced motion the picture stays still and its player is never fetched', async ({ page }) => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const requests = collectRequests(page);
    await page.goto(`${HARNESS_PATH}?view=states`);
    await page.waitForLoadState('networkidle');

    await expect(picturePanel(page).locator('svg[data-picture="деньги"]')).toBeVisible();
    await expect(picturePanel(page).locator('.empty-picture__stage')).toHaveAttribute(
      'data-playing',
      'false',
    );
    expect(playerFetched(requests)).toBe(false);
  });

  test('the error state drops a next step that only repeats the retry button', async ({ page }) => {
    await page.goto(`${HARNESS_PATH}?view=states`);
    const region = page.getByRole('region', { name: 'Ошибка загрузки' });
    await expect(region.getByRole('alert')).toContainText(
      'Не удалось загрузить: список людей с деньгами на руках',
    );
    await expect(region.getByRole('alert')).not.toContainText('нажмите «Повторить»');
    await expect(region.getByRole('button', { name: 'Повторить' })).toBeVisible();
  });

  for (const theme of ['light', 'dark'] as const) {
    test(`has no serious or critical accessibility violations, dialog open too, ${theme} theme`, async ({
      page,
    }) => {
      await page.goto(`${HARNESS_PATH}?view=states&theme=${theme}`);
      await expect(picturePanel(page).locator('svg[data-picture="деньги"]')).toBeVisible();
      expect(await seriousViolations(page)).toEqual([]);

      const opener = page.getByRole('button', { name: 'Уволить' });
      await opener.click();
      const dialog = page.getByRole('dialog', { name: 'Уволить Иванова И. И. с 31.08.2026?' });
      await expect(dialog).toBeVisible();
      expect(await seriousViolations(page)).toEqual([]);

      await page.keyboard.press('Escape');
      await expect(dialog).toHaveCount(0);
      await expect(opener).toBeFocused();
    });
  }
});
