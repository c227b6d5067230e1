import { expect, test, type Locator, type Page } from '@playwright/test';

import { seriousViolations } from '../support/axe';
import { startDemoServer, type DemoServer } from '../support/demo-server';
import { openSignedIn } from '../support/sign-in';

// The official contour against the demo server: finance keeps the generated periods — filters, typed and pasted
// amounts, a percent, states of several rows, writ orders, a new period, closing the previous one with its
// carry-over — and meets the blockers of the current one; an administrator reopens the closed period. The server
// is the test's own, since closing and reopening change what every later test would see.

const NBSP = '\u00a0';

const periodSelect = (page: Page) => page.getByRole('combobox', { name: 'Официальный период' });
const grid = (page: Page) => page.getByRole('grid', { name: /^Официальный период / });
const totals = (page: Page) => page.getByRole('region', { name: 'Итоги периода' });
const toasts = (page: Page) => page.getByRole('region', { name: 'Подтверждения' });
const pasteStrip = (page: Page) => page.getByRole('region', { name: 'Вставка из буфера' });

/** A body row of the grid by its place. */
const bodyRow = (page: Page, index: number) =>
  grid(page)
    .locator('tbody')
    .getByRole('row')
    .filter({ has: page.getByRole('gridcell') })
    .nth(index);
/** A cell of a body row by its column caption ("Полная официальная", "Процент", …). */
const cellOf = (page: Page, row: number, column: string): Locator =>
  bodyRow(page, row).getByRole('gridcell', { name: new RegExp(`, ${column}$`) });

/** What the address says is open. */
function shownPeriod(page: Page): string {
  return new URL(page.url()).searchParams.get('f.official') ?? '';
}

/** Chooses a period by its place in the list (0 = the newest) and waits for its grid; returns its title. */
async function choosePeriod(page: Page, index: number): Promise<string> {
  await periodSelect(page).click();
  const option = page.getByRole('option').nth(index);
  const title = ((await option.textContent()) ?? '').split(' · ')[0] ?? '';
  await option.click();
  await expect(page.getByRole('grid', { name: `Официальный период ${title}` })).toBeVisible();
  return title;
}

async function typeInto(page: Page, cell: Locator, text: string) {
  await cell.click();
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

test.describe('the official contour', () => {
  test.describe.configure({ mode: 'serial', timeout: 180_000 });
  let server: DemoServer;
  /** The period finance closed: the administrator reopens it by its link. */
  let closedLink = '';
  let closedTitle = '';

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  test('finance keeps the periods, closes the previous one and meets the blockers of the current one', async ({
    page,
    context,
  }) => {
    await openSignedIn(page, server, 'finance', '/payroll/official');
    await expect(grid(page)).toBeVisible();
    await expect(page.getByText('Связанная ведомость')).toBeVisible();

    // Five generated periods, newest first; the previous one is chosen, then the newest again.
    await periodSelect(page).click();
    await expect(page.getByRole('option')).toHaveCount(5);
    await page.keyboard.press('Escape');
    const previousTitle = await choosePeriod(page, 1);
    const previousId = shownPeriod(page);
    const currentTitle = await choosePeriod(page, 0);
    const currentId = shownPeriod(page);
    expect(currentId).not.toBe(previousId);

    // A state filter narrows the rows and leaves the totals of the whole period.
    const totalsBefore = await totals(page).textContent();
    await page.getByRole('combobox', { name: 'Состояние', exact: true }).click();
    await page.getByRole('option', { name: 'уточнить реквизиты' }).click();
    await expect(page).toHaveURL(/f\.state=check_details/);
    await expect(
      page.getByText(/^Показано \d+ из \d+; итоги — по всему периоду, а не по отбору$/),
    ).toBeVisible();
    await expect(grid(page).getByRole('row').last()).toContainText('Итого по показанным строкам');
    expect(await totals(page).textContent()).toBe(totalsBefore);

    // A search that finds nothing, then both filters removed in one go.
    await page.getByRole('searchbox', { name: 'Фамилия' }).fill('Щщщщщ');
    await page.getByRole('searchbox', { name: 'Фамилия' }).press('Enter');
    await expect(page.getByText('По этому отбору строк нет')).toBeVisible();
    await page.getByRole('button', { name: 'Показать все строки' }).click();
    await expect(grid(page)).toBeVisible();
    await expect(page).not.toHaveURL(/f\.state=/);
    await expect(page).not.toHaveURL(/[?&]q=/);
    await expect(page.getByText(/^\d+\s(строка|строки|строк) в периоде/)).toBeVisible();

    // An amount, then a percent typed into the first row: the withheld sum is the server's.
    const firstIsCarried = (await cellOf(page, 0, 'Процент').getAttribute('aria-readonly')) === 'true';
    const row = firstIsCarried ? 1 : 0;
    await typeInto(page, cellOf(page, row, 'Полная официальная'), '30000');
    await expect(cellOf(page, row, 'Полная официальная')).toHaveText(`30${NBSP}000,00`);
    await typeInto(page, cellOf(page, row, 'Процент'), '12,5');
    await expect(cellOf(page, row, 'Процент')).toHaveText('12,5 %');
    await expect(cellOf(page, row, 'Удержано')).toHaveText(`3${NBSP}750,00`);
    await expect(cellOf(page, row, 'К выдаче')).toHaveText(`26${NBSP}250,00`);

    // A block of two amounts pasted under it goes in one request.
    const rowWrites: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'PUT' && /\/api\/v1\/official\/periods\/[^/]+\/rows$/.test(request.url())) {
        rowWrites.push(request.url());
      }
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await page.evaluate(() => navigator.clipboard.writeText('25000\n26000,50\n'));
    await cellOf(page, row + 1, 'Полная официальная').click();
    await page.keyboard.press('Control+V');
    await expect(pasteStrip(page)).toContainText(`Ляжет 2${NBSP}значения.`);
    await pasteStrip(page).getByRole('button', { name: 'Применить' }).click();
    await expect(page.getByText('Легло строк: 2.')).toBeVisible();
    await expect(cellOf(page, row + 2, 'Полная официальная')).toHaveText(`26${NBSP}000,50`);
    expect(rowWrites).toHaveLength(1);

    // Three rows selected by the mouse get one state.
    await cellOf(page, row, 'Удержано').click();
    await cellOf(page, row + 2, 'Удержано').click({ modifiers: ['Shift'] });
    const bulk = page.getByRole('region', { name: 'Состояние для выделенных строк' });
    await expect(bulk).toContainText(`Выделено 3${NBSP}строки · присвоить состояние`);
    await bulk.getByRole('combobox', { name: 'Состояние для выделенных строк' }).click();
    await page.getByRole('option', { name: 'через кассу' }).click();
    await bulk.getByRole('button', { name: 'Присвоить' }).click();
    await expect(page.getByText(/^Состояние «через кассу» присвоено 3\u00a0строкам\./)).toBeVisible();
    await expect(bodyRow(page, row + 1).getByRole('combobox', { name: /^Состояние строки, / })).toHaveText(
      'через кассу',
    );

    // Writ orders in force put their percents into the period.
    await page.getByRole('button', { name: 'Проставить проценты' }).click();
    await expect(
      page.getByText(
        /^(Ничего не изменилось: действующих исполнительных документов нет либо проценты уже стояли\.|Процент проставлен: строк изменилось \d+\.)/,
      ),
    ).toBeVisible();

    // A new period after the newest one: its bounds are the server's.
    await page.getByRole('button', { name: 'Завести период' }).click();
    const creation = page.getByRole('region', { name: 'Заведём период' });
    await expect(creation).toContainText(/15\.\d{2}\.\d{4} — 14\.\d{2}\.\d{4}/);
    await creation.getByRole('button', { name: 'Завести' }).click();
    await expect(
      page.getByText(/^Период 15\.\d{2}\.\d{4} — 14\.\d{2}\.\d{4} заведён и открыт\.$/),
    ).toBeVisible();
    await expect(
      page.getByText(/В периоде 15\.\d{2}\.\d{4} — 14\.\d{2}\.\d{4} ещё нет ни одной строки/),
    ).toBeVisible();
    expect(shownPeriod(page)).not.toBe(currentId);

    // The previous period closes: the preview first, the outcome kept until the window is closed.
    await choosePeriod(page, 2);
    expect(shownPeriod(page)).toBe(previousId);
    closedLink = new URL(page.url()).pathname + new URL(page.url()).search;
    closedTitle = previousTitle;
    await page.getByRole('button', { name: 'Закрыть период' }).click();
    const closeDialog = page.getByRole('dialog', { name: `Закрыть период ${previousTitle}?` });
    await expect(closeDialog).toContainText(/Строк в периоде \d+, погашено полностью \d+\./);
    await expect(closeDialog).toContainText(`в период ${currentTitle}.`);
    expect(await seriousViolations(page)).toEqual([]);
    await closeDialog.getByRole('button', { name: 'Закрыть период' }).click();
    await expect(closeDialog).toContainText(/^.*Период закрыт\. Перенесено .+ в период .+\./);
    await expect(toasts(page)).toContainText('Официальный период закрыт');
    await closeDialog.getByRole('button', { name: `Перейти в период ${currentTitle}` }).click();
    await expect(page.getByRole('grid', { name: `Официальный период ${currentTitle}` })).toBeVisible();
    expect(shownPeriod(page)).toBe(currentId);
    await expect(page.getByText(/из них \d+\sпришло переносом/)).toBeVisible();

    // The current period has tranches entered without payment: the dialog says why it cannot close.
    await page.getByRole('button', { name: 'Закрыть период' }).click();
    const blocked = page.getByRole('dialog', { name: `Закрыть период ${currentTitle}?` });
    await expect(blocked).toContainText('Закрыть пока нельзя, вот почему:');
    await expect(blocked.getByRole('button', { name: 'Разобрать' })).toBeVisible();
    await expect(blocked.getByRole('button', { name: 'Закрыть период' })).toHaveCount(0);
    expect(await seriousViolations(page)).toEqual([]);
    await blocked.getByRole('button', { name: 'Разобрать' }).click();
    await expect(blocked).toHaveCount(0);
    await expect(page).toHaveURL(/official-review/);
  });

  test('an administrator reopens the closed period with a basis', async ({ page }) => {
    expect(closedLink, 'the first test closed a period').not.toBe('');
    await openSignedIn(page, server, 'admin', closedLink);
    await expect(page.getByText(/^Закрыт · /)).toBeVisible();
    await page.getByRole('button', { name: 'Переоткрыть' }).click();
    const dialog = page.getByRole('dialog', { name: `Переоткрыть период ${closedTitle}?` });
    await expect(dialog).toContainText(/Вернётся .+ по \d+\u00a0(строке|строкам)\./);
    const basis = dialog.getByRole('textbox', { name: /Основание переоткрытия/ });
    await basis.fill(' ой ');
    await dialog.getByRole('button', { name: 'Переоткрыть' }).click();
    await expect(
      dialog.getByText(
        'Основание обязательно: без него в журнале останется откат переноса без единого слова о том, почему.',
      ),
    ).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);
    await basis.fill('ошиблись в сумме по двум людям, правим до сдачи ведомости');
    await dialog.getByRole('button', { name: 'Переоткрыть' }).click();
    await expect(dialog).toContainText(/Период вернулся в работу\. Отменено переносом .+ по \d+/);
    await expect(toasts(page)).toContainText('Официальный период открыт заново');
    await dialog.getByRole('button', { name: 'Закрыть окно' }).click();
    await expect(dialog).toHaveCount(0);
    await expect(page.getByRole('button', { name: 'Закрыть период' })).toBeVisible();
  });

  test('a role without the view right sees the refusal and sends nothing', async ({ page }) => {
    const asked: string[] = [];
    page.on('request', (request) => {
      if (request.url().includes('/api/v1/official/')) asked.push(request.url());
    });
    await openSignedIn(page, server, 'timekeeper', '/payroll/official');
    await expect(page.getByText('Официальная часть вам не показывается')).toBeVisible();
    expect(asked).toEqual([]);
    expect(await seriousViolations(page)).toEqual([]);
  });
});
