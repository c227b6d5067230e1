import { expect, test, type Locator, type Page } from '@playwright/test';

import { startDemoServer, type DemoServer } from '../support/demo-server';
import { openSignedIn, signIn } from '../support/sign-in';
import { seriousViolations } from '../support/axe';

// The timesheet against the demo server: a time-keeper keeps a site's next month from the first typed figure to
// closing it, an administrator reopens it with a basis, and a role that may only look meets the refusals. The
// next month is used because nobody has started it: its counts start from nothing on every run.

const NBSP = '\u00a0';
const NO_EDIT_RIGHT = 'Права на ведение табеля у вас нет. Его ведёт табельщик или финансовый отдел.';
const NO_EDIT_RIGHT_ACTION =
  'Права на ведение табеля у вас нет. Его ведёт табельщик или финансовый отдел — попросите их, либо администратора выдать вам право.';
const NO_CLOSE_RIGHT = 'Закрывает период финансовый отдел или табельщик. Попросите их.';

const siteSelect = (page: Page) => page.getByRole('combobox', { name: 'Объект' });
const monthTitle = (page: Page) => page.getByRole('group', { name: 'Месяц табеля' });
const grid = (page: Page) => page.getByRole('grid');
const toasts = (page: Page) => page.getByRole('region', { name: 'Подтверждения' });
const pasteStrip = (page: Page) => page.getByRole('region', { name: 'Вставка из буфера' });
const modeStrip = (page: Page) => page.getByRole('region', { name: 'Смена способа ведения табеля' });
const modeOption = (page: Page, name: 'Итог за месяц' | 'По сменам') => page.getByRole('radio', { name });
const infoLine = (page: Page) => page.locator('.note--info');
const refusal = (page: Page, text: string) => page.getByText(text, { exact: true });

/** A body row of the grid by its place (the header is row 0 of the table). */
const bodyRow = (page: Page, index: number) =>
  grid(page)
    .locator('tbody')
    .getByRole('row')
    .filter({ has: page.getByRole('gridcell') })
    .nth(index);
/** A cell of a body row by its column's place: 0 the name, 1 the post, then the month total or the days. */
const cellAt = (page: Page, row: number, column: number): Locator =>
  bodyRow(page, row).getByRole('gridcell').nth(column);
/** A day column is the day of the month after the name and the post. */
const dayCell = (page: Page, row: number, dayOfMonth: number) => cellAt(page, row, dayOfMonth + 1);

// The mark letters as the Russian layout gives them: the key's code and the letter. Playwright types a letter
// of another layout as inserted text, without the key press a grid cell listens for, so the press is sent the
// way the browser receives it from the system.
const RUSSIAN_KEYS: Readonly<Record<string, { code: string; keyCode: number }>> = {
  н: { code: 'KeyY', keyCode: 89 },
  б: { code: 'Comma', keyCode: 188 },
  о: { code: 'KeyJ', keyCode: 74 },
};

async function typeText(page: Page, text: string) {
  for (const character of text) {
    const key = RUSSIAN_KEYS[character];
    if (key === undefined) {
      await page.keyboard.type(character);
      continue;
    }
    const session = await page.context().newCDPSession(page);
    const common = { key: character, code: key.code, windowsVirtualKeyCode: key.keyCode };
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', text: character, ...common });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
    await session.detach();
  }
}

async function typeInto(page: Page, cell: Locator, text: string) {
  await cell.click();
  await typeText(page, text);
  await page.keyboard.press('Enter');
}

/** Clears a cell the way a person does: open its value, delete it, commit. */
async function clear(page: Page, cell: Locator) {
  await cell.click();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
}

/** What the address says the timesheet shows. */
function shownMonth(page: Page): { site: string; period: string } {
  const url = new URL(page.url());
  return {
    site: url.searchParams.get('f.site') ?? '',
    period: url.searchParams.get('f.period') ?? '',
  };
}

test.describe('the timesheet', () => {
  test.describe.configure({ mode: 'serial', timeout: 120_000 });
  let server: DemoServer;
  /** The site and month the time-keeper kept: the administrator and the onlooker open the same link. */
  let link = '';
  let siteName = '';

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  test('a time-keeper keeps a site month through to closing it', async ({ page, context }) => {
    await openSignedIn(page, server, 'timekeeper', '/payroll/timesheet');
    await expect(page.getByRole('heading', { level: 1, name: 'Табель' })).toBeAttached();
    await expect(page.getByRole('link', { name: 'Табель' })).toHaveAttribute('aria-current', 'page');

    // The month after the current one: not started by anybody.
    const current = (await monthTitle(page).textContent()) ?? '';
    await monthTitle(page).getByRole('button', { name: 'Следующий месяц' }).click();
    await expect(monthTitle(page)).not.toHaveText(current);
    await expect(page).toHaveURL(/f\.period=\d{4}-\d{2}/);

    // A site with at least two people: the paste below covers two rows.
    await siteSelect(page).click();
    const options = page.getByRole('option');
    await expect(options.first()).toBeVisible();
    const count = await options.count();
    await page.keyboard.press('Escape');
    let chosen = false;
    // The first site is on screen already and choosing it again writes nothing; it is tried last, so the
    // address names the site whenever another one will do.
    const order = [...Array.from({ length: count - 1 }, (_, index) => index + 1), 0];
    for (const index of order) {
      if (chosen) break;
      await siteSelect(page).click();
      const option = page.getByRole('option').nth(index);
      const name = (await option.textContent()) ?? '';
      await option.click();
      // The previous site's grid stays on screen while the next loads; the grid names its own site.
      const settled = page
        .getByRole('grid', { name: `Табель: ${name}` })
        .or(page.getByText(/никто не назначен/));
      await expect(settled).toBeVisible();
      if ((await grid(page).count()) === 1) {
        const rows = Number((await grid(page).getAttribute('aria-rowcount')) ?? '0') - 1;
        if (rows >= 2) {
          chosen = true;
          siteName = name;
        }
      }
    }
    expect(chosen, 'a site with two people or more').toBe(true);

    // The address is the screen: a reload opens the same site and month.
    const address = shownMonth(page);
    const title = (await monthTitle(page).textContent()) ?? '';
    // In a browser the session lives in memory only: a reload asks to sign in again, then returns to the address.
    const before = page.url();
    await page.reload();
    await signIn(page, server, 'timekeeper');
    await expect(page).toHaveURL(before);
    await expect(siteSelect(page)).toHaveText(siteName);
    await expect(monthTitle(page)).toHaveText(title);
    expect(shownMonth(page)).toEqual(address);
    link = `/payroll/timesheet?f.period=${address.period}&f.site=${encodeURIComponent(address.site)}`;

    // A month nobody started is kept as a month total.
    await expect(modeOption(page, 'Итог за месяц')).toHaveAttribute('aria-checked', 'true');
    await expect(grid(page).getByRole('columnheader')).toHaveText([
      'Фамилия и имя',
      'Пост',
      /Часов за месяц/,
    ]);
    expect(await seriousViolations(page)).toEqual([]);

    // A month total, and a mark refused where only hours go.
    await typeInto(page, cellAt(page, 0, 2), '167,5');
    await expect(cellAt(page, 0, 2)).toHaveText('167,5');
    await typeInto(page, cellAt(page, 1, 2), 'н');
    await expect(
      page.getByText('В итог за месяц вводятся только часы: отметки ставятся по дням.'),
    ).toBeVisible();
    await page.keyboard.press('Escape');

    // Switching to shifts says how many month totals it erases, then erases them.
    await modeOption(page, 'По сменам').click();
    await expect(modeStrip(page)).toContainText(
      'Переход на посменный режим погасит итоговые цифры за месяц: 1. Вернуть их будет нечем.',
    );
    await modeStrip(page).getByRole('button', { name: 'Переключить' }).click();
    await expect(modeOption(page, 'По сменам')).toHaveAttribute('aria-checked', 'true');
    await expect(grid(page).getByRole('columnheader').first()).toHaveText('Фамилия и имя');
    await expect(grid(page).getByRole('columnheader').last()).toHaveText(/Итог/);
    expect(await seriousViolations(page)).toEqual([]);

    // A schedule from the posts' regimes, then the plan taken as facts.
    await page.getByRole('button', { name: 'Создать график' }).click();
    await expect(infoLine(page)).toHaveText(/^Заведено дней по графику: \d+/);
    const created = Number(/: (\d+)/.exec((await infoLine(page).textContent()) ?? '')?.[1] ?? '0');
    await expect(toasts(page)).toContainText(/в графике/);

    // Hours, a mark and a clearing, typed straight into the days.
    await typeInto(page, dayCell(page, 0, 1), '7,5');
    await expect(dayCell(page, 0, 1)).toHaveText('7,5');
    await typeInto(page, dayCell(page, 0, 2), 'б');
    await expect(dayCell(page, 0, 2)).toHaveText('Б');
    await typeInto(page, dayCell(page, 0, 3), '13');
    await expect(dayCell(page, 0, 3)).toHaveText('13');
    await clear(page, dayCell(page, 0, 3));
    await expect(dayCell(page, 0, 3)).not.toHaveText('13');
    // Clearing a sick day keeps it sick: a stray keystroke never turns an absence into a paid shift.
    await clear(page, dayCell(page, 0, 2));
    await expect(dayCell(page, 0, 2)).toHaveText('Б');
    // A day above 24 hours never leaves the window.
    await typeInto(page, dayCell(page, 0, 4), '25');
    await expect(page.getByText('В сутках не бывает больше 24 часов.')).toBeVisible();
    await page.keyboard.press('Escape');

    await page.getByRole('button', { name: 'Отметить по графику' }).click();
    if (created > 0) {
      await expect(infoLine(page)).toHaveText(/^Часы проставлены по графику: \d+\. Исключения не тронуты\.$/);
    } else {
      await expect(infoLine(page)).toHaveText(
        'Проставлять было нечего: часы уже стоят везде, где есть график.',
      );
    }
    // The exceptions stand as typed.
    await expect(dayCell(page, 0, 1)).toHaveText('7,5');
    await expect(dayCell(page, 0, 2)).toHaveText('Б');

    // A block of two people by three days: one request for the whole paste.
    const cellWrites: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'PUT' && /\/api\/v1\/timesheets\/[^/]+\/cells?\?/.test(request.url())) {
        cellWrites.push(new URL(request.url()).pathname);
      }
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], {
      origin: server.url,
    });
    await page.evaluate(() => navigator.clipboard.writeText('8\t8\tн\n12\tО\t4,5\n'));
    await dayCell(page, 0, 10).click();
    await page.keyboard.press('Control+V');
    await expect(pasteStrip(page)).toContainText(`Ляжет 6${NBSP}значений.`);
    await pasteStrip(page).getByRole('button', { name: 'Применить' }).click();
    await expect(pasteStrip(page)).toHaveCount(0);
    await expect(toasts(page)).toContainText(`6${NBSP}смен отмечено`);
    await expect(dayCell(page, 1, 11)).toHaveText('О');
    await expect(dayCell(page, 1, 12)).toHaveText('4,5');
    expect(cellWrites).toEqual([expect.stringMatching(/\/cells$/)]);

    // Closing states the outcome in figures; the dialog is checked as it stands.
    await page.getByRole('button', { name: 'Закрыть период' }).click();
    const [year, month] = address.period.split('-');
    const dialog = page.getByRole('dialog', {
      name: `Закрыть табель за ${month ?? ''}.${year ?? ''}?`,
    });
    await expect(dialog).toBeVisible();
    await expect(dialog).toContainText(`Объект «${siteName}», человек в табеле:`);
    await expect(dialog).toContainText(/Вышло \d/);
    expect(await seriousViolations(page)).toEqual([]);
    await dialog.getByRole('button', { name: 'Закрыть период' }).click();
    await expect(dialog).toHaveCount(0);
    await expect(toasts(page)).toContainText('Табель закрыт');
    await expect(page.getByText(/^Закрыт( · .+)?$/)).toBeVisible();
    // A time-keeper does not reopen; the screen says who does.
    await expect(
      page.getByText(
        'Переоткрывает администратор. Скопируйте ссылку на этот табель из адресной строки и передайте ему.',
      ),
    ).toBeVisible();
  });

  test('an administrator reopens the closed month with a basis', async ({ page }) => {
    expect(link, 'the first test kept a month').not.toBe('');
    await openSignedIn(page, server, 'admin', link);
    await expect(page.getByText(/^Закрыт( · .+)?$/)).toBeVisible();
    const basis = page.getByRole('textbox', { name: 'Основание переоткрытия' });
    await basis.fill('  ой ');
    await page.getByRole('button', { name: 'Переоткрыть' }).click();
    await expect(
      page.getByText(
        'Основание обязательно: без него в журнале останется отмена без единого слова о том, почему.',
      ),
    ).toBeVisible();
    await basis.fill('табельщик ошибся в часах по двум людям');
    await page.getByRole('button', { name: 'Переоткрыть' }).click();
    await expect(toasts(page)).toContainText('Табель открыт заново');
    await expect(page.getByRole('button', { name: 'Закрыть период' })).toBeVisible();
    await expect(dayCell(page, 0, 1)).toHaveText('7,5');
  });

  test('a role without the edit right meets the refusals, and touches nothing', async ({ page }) => {
    expect(link, 'the first test kept a month').not.toBe('');
    const writes: string[] = [];
    page.on('request', (request) => {
      if (request.method() !== 'GET' && request.url().includes('/api/v1/timesheets/'))
        writes.push(request.url());
    });
    await openSignedIn(page, server, 'accountant', link);
    await expect(grid(page)).toBeVisible();

    await dayCell(page, 0, 5).click();
    await expect(refusal(page, NO_EDIT_RIGHT)).toBeVisible();
    await page.getByRole('button', { name: 'Создать график' }).click();
    await expect(refusal(page, NO_EDIT_RIGHT_ACTION)).toBeVisible();
    await modeOption(page, 'Итог за месяц').click();
    await expect(refusal(page, NO_EDIT_RIGHT)).toBeVisible();
    await expect(modeStrip(page)).toHaveCount(0);
    await page.getByRole('button', { name: 'Закрыть период' }).click();
    await expect(refusal(page, NO_CLOSE_RIGHT)).toBeVisible();
    await expect(page.getByRole('dialog')).toHaveCount(0);
    expect(writes).toEqual([]);
    expect(await seriousViolations(page)).toEqual([]);
  });
});
