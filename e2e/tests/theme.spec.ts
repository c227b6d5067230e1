import { expect, test, type Page } from '@playwright/test';

import { seriousViolations } from '../support/axe';

// What the root element looked like at one moment of loading the page.
interface RootState {
  moment: string;
  dark: boolean;
  colorScheme: string;
  background: string;
}

type Recorder = Window & { themeStates?: RootState[] };

// Installed before any script of the page runs, on every load. It notes the root element's theme at the moment
// <body> is inserted (before that moment there is no content to paint, and the module script has not run yet, so
// only the boot script in <head> can have set the theme) and at each of the first animation frames.
function recordRootStates() {
  const states: RootState[] = [];
  (window as Recorder).themeStates = states;
  const note = (moment: string) => {
    const root = document.documentElement;
    const style = getComputedStyle(root);
    states.push({
      moment,
      dark: root.classList.contains('dark'),
      colorScheme: style.colorScheme,
      background: style.backgroundColor,
    });
  };
  const watch = new MutationObserver(() => {
    if (document.body === null) return;
    watch.disconnect();
    note('body');
  });
  watch.observe(document, { childList: true, subtree: true });
  let frames = 0;
  const onFrame = () => {
    note(`frame ${String(frames)}`);
    frames += 1;
    if (frames < 10) requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
}

const DARK_BACKGROUND = 'rgb(14, 18, 27)';
const LIGHT_BACKGROUND = 'rgb(255, 255, 255)';
// Before the style sheet applies, the root has no background of its own and the canvas takes the colour scheme.
const NO_BACKGROUND_YET = 'rgba(0, 0, 0, 0)';

const switchButton = (page: Page) => page.getByRole('button', { name: 'Оформление' });
const html = (page: Page) => page.locator('html');

async function choose(page: Page, label: 'Как в системе' | 'Светлая' | 'Тёмная') {
  await switchButton(page).click();
  await page.getByRole('menuitemradio', { name: label }).click();
  await expect(page.getByRole('menu')).toHaveCount(0);
}

async function systemTurns(page: Page, colorScheme: 'light' | 'dark') {
  await page.emulateMedia({ colorScheme });
  // The change event reaches the page before the next frame; wait for one so a missing reaction is seen.
  await page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        requestAnimationFrame(() => {
          resolve();
        });
      }),
  );
}

async function pageReady(page: Page) {
  await expect(page.getByRole('button', { name: 'Войти' })).toBeVisible();
}

test.describe('colour theme', () => {
  test('a dark choice is on screen from the first frame after a reload, on a light system', async ({
    page,
  }) => {
    await page.emulateMedia({ colorScheme: 'light' });
    await page.addInitScript(recordRootStates);
    await page.goto('/');
    await pageReady(page);
    await choose(page, 'Тёмная');

    await page.reload();
    await pageReady(page);
    const states = await page.evaluate(() => (window as Recorder).themeStates ?? []);

    expect(states[0]?.moment).toBe('body');
    expect(states.length).toBeGreaterThan(1);
    for (const state of states) {
      expect(state, state.moment).toMatchObject({ dark: true, colorScheme: 'dark' });
      expect([DARK_BACKGROUND, NO_BACKGROUND_YET], state.moment).toContain(state.background);
    }
    await expect(html(page)).toHaveCSS('background-color', DARK_BACKGROUND);
  });

  test('with nothing stored, a dark system gives a dark first frame', async ({ page }) => {
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.addInitScript(recordRootStates);
    await page.goto('/');
    await pageReady(page);

    const states = await page.evaluate(() => (window as Recorder).themeStates ?? []);
    expect(states[0]?.moment).toBe('body');
    for (const state of states) {
      expect(state, state.moment).toMatchObject({ dark: true, colorScheme: 'dark' });
    }
  });

  test('follows the system live only while the choice is "Как в системе"', async ({ page }) => {
    await page.emulateMedia({ colorScheme: 'light' });
    await page.goto('/');
    await pageReady(page);
    await expect(html(page)).not.toHaveClass(/\bdark\b/);

    await systemTurns(page, 'dark');
    await expect(html(page)).toHaveClass(/\bdark\b/);
    await expect(html(page)).toHaveCSS('background-color', DARK_BACKGROUND);
    await systemTurns(page, 'light');
    await expect(html(page)).not.toHaveClass(/\bdark\b/);
    await expect(html(page)).toHaveCSS('background-color', LIGHT_BACKGROUND);

    await choose(page, 'Тёмная');
    await expect(html(page)).toHaveClass(/\bdark\b/);
    await systemTurns(page, 'dark');
    await systemTurns(page, 'light');
    expect(await html(page).getAttribute('class')).toMatch(/\bdark\b/);

    await choose(page, 'Светлая');
    await systemTurns(page, 'dark');
    expect((await html(page).getAttribute('class')) ?? '').not.toMatch(/\bdark\b/);

    await choose(page, 'Как в системе');
    await expect(html(page)).toHaveClass(/\bdark\b/);
  });

  for (const choice of ['светлая', 'тёмная'] as const) {
    test(`has no serious or critical accessibility violations in the ${choice === 'светлая' ? 'light' : 'dark'} theme`, async ({
      page,
    }) => {
      await page.addInitScript((stored) => {
        window.localStorage.setItem('tarvel.theme', stored);
      }, choice);
      await page.goto('/');
      await pageReady(page);

      const serious = () => seriousViolations(page);
      expect(await serious()).toEqual([]);

      // The pop-up of the switch too, with its rows and the check mark.
      await switchButton(page).click();
      await expect(page.getByRole('menuitemradio')).toHaveCount(3);
      expect(await serious()).toEqual([]);
    });
  }

  test('the typeface comes with the interface, and nothing is asked of another host', async ({
    page,
    baseURL,
  }) => {
    const elsewhere: string[] = [];
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(`${baseURL ?? ''}/`) && !url.startsWith('data:')) elsewhere.push(url);
    });
    await page.goto('/');
    await pageReady(page);

    const inter = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts]
        .filter((face) => face.family.replaceAll('"', '') === 'Inter Variable' && face.status === 'loaded')
        .map((face) => face.unicodeRange);
    });
    expect(inter.length).toBeGreaterThan(0);
    expect(elsewhere).toEqual([]);
  });
});
