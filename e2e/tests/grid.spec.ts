import { expect, test, type Page } from '@playwright/test';

import { GRID_HARNESS_URL } from '../support/grid-harness';
import { seriousViolations } from '../support/axe';

// The data grid on its test page: a generated 281-row pay sheet of 19 columns (bench/grid/harness/sheet.ts). Its
// columns: 0 name (pinned), 1 post, 2 hours, 3 rate, 4 accrual, 5 and 6 typed amounts, 7 a closed period,
// 8 to 17 typed amounts, 18 the total.
const NAME = 0;
const FIRST_TYPED = 5;
const SECOND_TYPED = 6;
const CLOSED = 7;
const ROWS = 281;
const ROW_HEIGHT = 28;
const HEADER_HEIGHT = 34;
const OVERSCAN = 8;
const NBSP = '\u00A0';
const FILL_DOWN_HINT = 'Ctrl+D заполнит выделенное значением верхней ячейки';

const grid = (page: Page) => page.getByRole('grid', { name: 'Ведомость' });
const cellAt = (page: Page, row: number, column: number) =>
  grid(page).locator(`[data-cell="${String(row)}:${String(column)}"]`);
const scroller = (page: Page) => page.locator('.data-grid__scroller');
const pasteStrip = (page: Page) => page.getByRole('region', { name: 'Вставка' });

async function openSheet(page: Page, query = '') {
  await page.goto(`${GRID_HARNESS_URL}?rows=${String(ROWS)}&cols=19${query}`);
  await expect(grid(page)).toBeVisible();
}

async function texts(page: Page, rows: readonly number[], columns: readonly number[]) {
  const table: string[][] = [];
  for (const row of rows) {
    const line: string[] = [];
    for (const column of columns) line.push(await cellAt(page, row, column).innerText());
    table.push(line);
  }
  return table;
}

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, index) => from + index);

test.describe('data grid', () => {
  test('draws only the rows in view plus the margins, each exactly one row high, and walks by row index', async ({
    page,
  }) => {
    await openSheet(page);
    await expect(grid(page)).toHaveAttribute('aria-rowcount', String(ROWS + 1));

    const layout = await page.evaluate(() => {
      const body = [...document.querySelectorAll('tbody tr[role="row"]')];
      const header = document.querySelector('thead tr');
      const box = document.querySelector('.data-grid__scroller');
      return {
        heights: body.map((row) => row.getBoundingClientRect().height),
        header: header?.getBoundingClientRect().height,
        viewport: box?.clientHeight ?? 0,
      };
    });
    const inView = Math.ceil((layout.viewport - HEADER_HEIGHT) / ROW_HEIGHT) + 1;
    expect(layout.heights.length).toBeLessThanOrEqual(inView + OVERSCAN);
    expect(layout.heights.length).toBeGreaterThan(OVERSCAN);
    expect(new Set(layout.heights)).toEqual(new Set([ROW_HEIGHT]));
    expect(layout.header).toBe(HEADER_HEIGHT);

    // Down the sheet by keyboard: the cursor row is scrolled into view and drawn, the first rows are not.
    await cellAt(page, 0, FIRST_TYPED).click();
    for (let step = 0; step < 60; step += 1) await page.keyboard.press('ArrowDown');
    await expect(cellAt(page, 60, FIRST_TYPED)).toHaveAttribute('aria-selected', 'true');
    await expect(cellAt(page, 60, FIRST_TYPED)).toBeInViewport({ ratio: 1 });
    await expect(cellAt(page, 0, FIRST_TYPED)).toHaveCount(0);

    // Across by keyboard: the far column comes into view, the pinned name column stays at the left edge.
    for (let step = 0; step < 13; step += 1) await page.keyboard.press('ArrowRight');
    await expect(cellAt(page, 60, 18)).toBeInViewport({ ratio: 1 });
    const left = async (row: number, column: number) => (await cellAt(page, row, column).boundingBox())?.x;
    const scrolledLeft = await scroller(page).evaluate((element) => element.scrollLeft);
    expect(scrolledLeft).toBeGreaterThan(0);
    expect(await left(60, NAME)).toBe((await scroller(page).boundingBox())?.x);
    // A click on a cell over there keeps the columns where they are.
    await cellAt(page, 58, 16).click();
    await expect(cellAt(page, 58, 16)).toHaveAttribute('aria-selected', 'true');
    expect(await scroller(page).evaluate((element) => element.scrollLeft)).toBe(scrolledLeft);

    // The last row is reached by scrolling, with its position announced.
    await scroller(page).evaluate((element) => {
      element.scrollTop = element.scrollHeight;
    });
    await expect(grid(page).locator('tbody tr[role="row"]').last()).toHaveAttribute(
      'aria-rowindex',
      String(ROWS + 1),
    );
    await expect(cellAt(page, ROWS - 1, NAME)).toBeInViewport();
  });

  test('copies a rectangle and pastes it two rows lower through a plan applied only on confirmation', async ({
    page,
    context,
  }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], {
      origin: new URL(GRID_HARNESS_URL).origin,
    });
    await openSheet(page);
    const source = await texts(page, range(2, 4), [FIRST_TYPED, SECOND_TYPED]);
    const before = await texts(page, range(4, 6), [FIRST_TYPED, SECOND_TYPED]);
    expect(before).not.toEqual(source);

    await cellAt(page, 2, FIRST_TYPED).click();
    await cellAt(page, 4, CLOSED).click({ modifiers: ['Shift'] });
    await page.keyboard.press('Control+C');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const lines = copied.split('\n').map((line) => line.split('\t'));
    // Editable values, not display text, and the closed column's value: reading is not editing.
    expect(lines.map((line) => line.length)).toEqual([3, 3, 3]);
    expect(lines.map((line) => line[2])).toEqual(['0,00', '0,00', '0,00']);
    expect(copied).not.toContain(NBSP);

    await cellAt(page, 4, FIRST_TYPED).click();
    await page.keyboard.press('Control+V');
    await expect(pasteStrip(page)).toContainText(`Ляжет 6${NBSP}значений, отклонено 3: Период закрыт. (3).`);
    expect(await texts(page, range(4, 6), [FIRST_TYPED, SECOND_TYPED])).toEqual(before);

    await pasteStrip(page).getByRole('button', { name: 'Применить' }).click();
    await expect(pasteStrip(page)).toHaveCount(0);
    expect(await texts(page, range(4, 6), [FIRST_TYPED, SECOND_TYPED])).toEqual(source);
  });

  // On the Russian layout the D key gives "в": the browser reports that letter with the key's code. Playwright
  // knows no such key name, so the event is sent the way the browser receives it from the system.
  const pressFillDown = {
    Latin: (page: Page) => page.keyboard.press('Control+d'),
    Russian: async (page: Page) => {
      const session = await page.context().newCDPSession(page);
      for (const type of ['rawKeyDown', 'keyUp'] as const) {
        await session.send('Input.dispatchKeyEvent', {
          type,
          modifiers: 2,
          key: 'в',
          code: 'KeyD',
          windowsVirtualKeyCode: 68,
        });
      }
      await session.detach();
    },
  };

  for (const layoutName of ['Latin', 'Russian'] as const) {
    test(`fills a column down with Ctrl+D on the ${layoutName} layout`, async ({ page }) => {
      await openSheet(page);
      const [top = ''] = (await texts(page, [10], [SECOND_TYPED]))[0] ?? [];
      const below = (await texts(page, range(11, 15), [SECOND_TYPED])).flat();
      expect(below.some((text) => text !== top)).toBe(true);

      await cellAt(page, 15, SECOND_TYPED).click();
      await cellAt(page, 10, SECOND_TYPED).click({ modifiers: ['Shift'] });
      await expect(page.getByText(FILL_DOWN_HINT)).toBeVisible();
      await expect(page.getByText('Выделено строк: 6')).toBeVisible();

      await pressFillDown[layoutName](page);
      await expect(pasteStrip(page)).toContainText(`Ляжет 6${NBSP}значений.`);
      await pasteStrip(page).getByRole('button', { name: 'Применить' }).click();
      expect((await texts(page, range(10, 15), [SECOND_TYPED])).flat()).toEqual(Array<string>(6).fill(top));
    });
  }

  test('takes "2" then "4" as 24, drops an edit on Escape and explains a closed cell', async ({ page }) => {
    await openSheet(page);
    const cell = cellAt(page, 20, FIRST_TYPED);
    const old = await cell.innerText();

    await cell.click();
    await page.keyboard.type('9');
    await expect(cell.getByRole('textbox')).toHaveValue('9');
    await page.keyboard.press('Escape');
    await expect(cell).toHaveText(old);

    await page.keyboard.type('24');
    await page.keyboard.press('Enter');
    await expect(cell).toHaveText('24,00');
    await expect(cellAt(page, 21, FIRST_TYPED)).toHaveAttribute('aria-selected', 'true');
    await expect(grid(page)).toBeFocused();

    await cellAt(page, 20, CLOSED).click();
    await expect(page.getByLabel('Пояснение')).toHaveText('Период закрыт.');
    await page.keyboard.type('5');
    await expect(grid(page).getByRole('textbox')).toHaveCount(0);
  });

  test('grid edit across a row insert: the value goes to the row the edit started on', async ({ page }) => {
    await openSheet(page);
    const edited = cellAt(page, 3, FIRST_TYPED);
    const name = await cellAt(page, 3, NAME).innerText();
    const above = await cellAt(page, 2, NAME).innerText();
    const aboveAmount = await cellAt(page, 2, FIRST_TYPED).innerText();

    await edited.click();
    await page.keyboard.type('777');
    await expect(edited.getByRole('textbox')).toHaveValue('777');
    // A person arrives above while the editor is open, as a refetch would bring him.
    await page.evaluate(() => {
      window.gridSheet?.insertRow(0, 'Новиков Илья');
    });
    await expect(cellAt(page, 0, NAME)).toHaveText('Новиков Илья');
    await expect(cellAt(page, 4, FIRST_TYPED).getByRole('textbox')).toHaveValue('777');
    await page.keyboard.press('Enter');

    await expect(cellAt(page, 4, NAME)).toHaveText(name);
    await expect(cellAt(page, 4, FIRST_TYPED)).toHaveText('777,00');
    await expect(cellAt(page, 3, NAME)).toHaveText(above);
    await expect(cellAt(page, 3, FIRST_TYPED)).toHaveText(aboveAmount);
    await expect(page.getByRole('alert')).toHaveCount(0);
  });

  for (const theme of ['light', 'dark'] as const) {
    test(`has no serious or critical accessibility violations in the ${theme} theme`, async ({ page }) => {
      // Two full passes of axe over a few hundred drawn cells take most of the default time on this machine.
      test.slow();
      await openSheet(page, theme === 'dark' ? '&theme=dark' : '');
      const serious = () => seriousViolations(page);

      // A selection with its fill and cursor, and the header hint open.
      await cellAt(page, 1, FIRST_TYPED).click();
      await cellAt(page, 3, CLOSED).click({ modifiers: ['Shift'] });
      await page.getByRole('button', { name: 'Часы' }).hover();
      await expect(page.getByRole('tooltip')).toContainText('Факт часов по табелю');
      expect(await serious()).toEqual([]);

      // An open editor with a refused value.
      await cellAt(page, 5, FIRST_TYPED).click();
      await page.keyboard.type('abc');
      await page.keyboard.press('Enter');
      await expect(page.getByRole('alert')).toBeVisible();
      expect(await serious()).toEqual([]);
    });
  }
});
