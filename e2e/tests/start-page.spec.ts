import { expect, test, type Page } from '@playwright/test';

import { seriousViolations } from '../support/axe';

// Console errors are collected from the first request on, so a script or style the security policy blocks
// (which the browser reports only on the console) fails the test instead of silently missing.
function collectConsoleErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => {
    errors.push(error.message);
  });
  return errors;
}

test.describe('start page in a browser', () => {
  // "/" is the page itself; the others are addresses the browser asks for when a person reloads inside the
  // workspace, which the server must answer with the same page. Without a session each ends on sign-in.
  for (const address of ['/', '/people/employees', '/money/payments?view=month']) {
    test(`${address} shows the page, on the sign-in screen`, async ({ page }) => {
      const errors = collectConsoleErrors(page);
      await page.goto(address);

      await expect(page).toHaveTitle('Тарвел');
      await expect(page.getByRole('main').getByRole('heading', { level: 1, name: 'Тарвел' })).toBeVisible();
      await expect(page.getByText('Войдите по имени и фразе, выданным администратором.')).toBeVisible();
      await expect(page).toHaveURL(/\/login$/);
      expect(errors).toEqual([]);
    });
  }

  test('the served page carries the security policy without eval or inline scripts', async ({ page }) => {
    await page.goto('/');
    const meta = page.locator('meta[http-equiv="Content-Security-Policy"]');
    await expect(meta).toHaveCount(1);
    const policy = await meta.getAttribute('content');

    expect(policy).not.toBeNull();
    const directives = new Map(
      (policy ?? '')
        .split(';')
        .map((part) => part.trim().split(/\s+/))
        .filter((words) => words[0])
        .map(([name, ...sources]) => [name, sources]),
    );
    expect(directives.get('script-src')).toEqual(expect.arrayContaining(["'self'"]));
    expect(directives.get('script-src')).not.toContain("'unsafe-inline'");
    expect([...directives.values()].flat()).not.toContain("'unsafe-eval'");
    expect(directives.get('object-src')).toEqual(["'none'"]);
  });

  test('the favicon is served', async ({ request }) => {
    const response = await request.get('/favicon.png');
    expect(response.status()).toBe(200);
    expect(response.headers()['content-type']).toContain('image/png');
  });

  test('an unknown API address is not answered with the page', async ({ request }) => {
    const response = await request.get('/api/v1/no-such-endpoint');
    expect(response.status()).toBe(404);
    expect(response.headers()['content-type'] ?? '').not.toContain('text/html');
  });

  test('has no serious or critical accessibility violations', async ({ page }) => {
    await page.goto('/');
    await expect(page.getByRole('button', { name: 'Войти' })).toBeVisible();

    expect(await seriousViolations(page)).toEqual([]);
  });
});
