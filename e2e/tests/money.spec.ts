import { expect, test, type Locator, type Page } from '@playwright/test';
import { readFileSync } from 'node:fs';

import { startDemoServer, type DemoServer } from '../support/demo-server';
import { openSignedIn } from '../support/sign-in';
import { seriousViolations } from '../support/axe';

// The money section against the demo server: the accountable desk, a person's card and the cash operations, as
// the finance director and as a site senior (who may look but not issue) use them.

const NBSP = '\u00a0';

/** "12 345,67" or "−1 000,00" as shown → kopecks; whole numbers only, as money must be. */
function kopecksOf(shown: string): number {
  const match = /^(−?)([\d\u00a0]+),(\d\d)$/.exec(shown.trim());
  if (match === null) throw new Error(`not an amount: «${shown}»`);
  const [, sign = '', roubles = '', kopecks = ''] = match;
  const value = Number(roubles.replaceAll(NBSP, '')) * 100 + Number(kopecks);
  return sign === '' ? value : -value;
}

/** Kopecks → "12 345,67", the way the interface writes amounts. */
function shownOf(kopecks: number): string {
  const sign = kopecks < 0 ? '−' : '';
  const whole = Math.abs(kopecks);
  const roubles = String(Math.trunc(whole / 100)).replace(/\B(?=(\d{3})+(?!\d))/g, NBSP);
  return `${sign}${roubles},${String(whole % 100).padStart(2, '0')}`;
}

const deskList = (page: Page) => page.getByRole('list', { name: 'Подотчётные лица' });
const deskRows = (page: Page) => deskList(page).getByRole('link');
const card = (page: Page) => page.locator('.detail-pane');
const cardBalance = (page: Page) =>
  page.getByRole('region', { name: 'Остаток подотчётного лица' }).locator('.metric--main .metric__figure');
const panel = (page: Page, title: string) => page.getByRole('region', { name: title });
const toasts = (page: Page) => page.getByRole('region', { name: 'Подтверждения' });

/** Chooses an option of a select field by its visible label (the select is a listbox that opens on a press). */
async function choose(page: Page, field: Locator, option?: string) {
  await field.click();
  const options = page.getByRole('option');
  await (option === undefined ? options.first() : options.filter({ hasText: option }).first()).click();
}

/** Opens the card of a desk row (by its place, or the first row that says the text) and reads name and balance. */
async function openRow(
  page: Page,
  which: number | string,
): Promise<{ name: string; balance: number; id: string }> {
  const row =
    typeof which === 'number' ? deskRows(page).nth(which) : deskRows(page).filter({ hasText: which }).first();
  const name = (await row.locator('.person-row__name').textContent()) ?? '';
  const balance = kopecksOf((await row.locator('.person-row__balance').textContent()) ?? '');
  await row.click();
  await expect(card(page).getByRole('heading', { level: 2, name })).toBeVisible();
  const id = /\/money\/accountable\/r\/([^?]+)/.exec(page.url())?.[1] ?? '';
  return { name, balance, id };
}

test.describe('the money section', () => {
  // Each test signs in afresh and runs the accessibility check on several screens.
  test.describe.configure({ timeout: 90_000 });
  let server: DemoServer;

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  test('issuing cash: the panel opens by keyboard, a double press issues once, card and desk show the new balance', async ({
    page,
  }) => {
    await openSignedIn(page, server, 'finance', '/money/accountable');
    await expect(page.getByRole('heading', { name: /подотчётных лиц/ })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Сводка за период' })).toBeVisible();
    await expect(page.getByRole('group', { name: 'Неподтверждённый подотчёт' })).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);

    const person = await openRow(page, 0);
    await expect(cardBalance(page)).toHaveText(shownOf(person.balance));
    expect(await seriousViolations(page)).toEqual([]);

    // By keyboard: Enter on the action opens the panel into the address, Esc closes it and gives the focus back.
    const issueButton = card(page).getByRole('button', { name: 'Оформить выдачу' });
    await issueButton.focus();
    await page.keyboard.press('Enter');
    await expect(page).toHaveURL(new RegExp(`p=issue:${person.id}$`));
    const issuePanel = panel(page, 'Оформить выдачу');
    await expect(issuePanel).toBeFocused();
    await expect(issuePanel).toContainText(`Кому: ${person.name} · сейчас на нём ${shownOf(person.balance)}`);
    await page.keyboard.press('Escape');
    await expect(page.locator('.panel')).toHaveCount(0);
    await expect(issueButton).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(issuePanel).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);

    const issueRequests: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && request.url().endsWith('/api/v1/accountable/issues')) {
        issueRequests.push(request.headers()['idempotency-key'] ?? '');
      }
    });
    await issuePanel.getByRole('textbox', { name: /^Сумма/ }).fill('1 000');
    await choose(page, issuePanel.getByRole('combobox', { name: /^Юридическое лицо/ }));
    await issuePanel.getByRole('textbox', { name: /^Назначение/ }).fill('Хозяйственные нужды');
    await issuePanel.getByRole('button', { name: 'Выдать' }).dblclick();

    const after = person.balance + 100_000;
    await expect(issuePanel).toContainText(
      `Выдано 1${NBSP}000,00${NBSP}₽ переводом. На ${person.name} стало ${shownOf(after)}${NBSP}₽.`,
    );
    await expect(toasts(page).getByText('Деньги выданы')).toBeVisible();
    expect(issueRequests).toHaveLength(1);
    // The panel stays for the next issue: amount and purpose cleared, the second button says the work is done.
    await expect(issuePanel.getByRole('textbox', { name: /^Сумма/ })).toHaveValue('');
    await expect(issuePanel.getByRole('textbox', { name: /^Назначение/ })).toHaveValue('');
    await expect(issuePanel.getByRole('button', { name: 'Готово' })).toBeVisible();
    await expect(cardBalance(page)).toHaveText(shownOf(after));
    await expect(deskRows(page).filter({ hasText: person.name }).locator('.person-row__balance')).toHaveText(
      shownOf(after),
    );

    // A second issue from the same open panel is a new command under a new key.
    await issuePanel.getByRole('textbox', { name: /^Сумма/ }).fill('500');
    await issuePanel.getByRole('button', { name: 'Выдать' }).click();
    await expect(issuePanel).toContainText(`На ${person.name} стало ${shownOf(after + 50_000)}`);
    expect(issueRequests).toHaveLength(2);
    expect(issueRequests[1]).not.toBe(issueRequests[0]);

    await issuePanel.getByRole('button', { name: 'Готово' }).click();
    await expect(page.locator('.panel')).toHaveCount(0);
  });

  test('a return and a transfer from the card, each with its note, the new balance and its line in the tabs', async ({
    page,
  }) => {
    await openSignedIn(page, server, 'finance', '/money/accountable');
    const person = await openRow(page, 1);

    await card(page).getByRole('button', { name: 'Оформить возврат' }).click();
    const returnPanel = panel(page, 'Оформить возврат');
    await expect(returnPanel).toContainText(`От кого: ${person.name}`);
    await returnPanel.getByRole('textbox', { name: /^Сумма/ }).fill('100');
    await returnPanel.getByRole('button', { name: 'Провести возврат' }).click();
    const afterReturn = person.balance - 10_000;
    await expect(returnPanel).toContainText(
      `Возвращено 100,00${NBSP}₽. Остаток стал ${shownOf(afterReturn)}${NBSP}₽.`,
    );
    await expect(toasts(page).getByText('Возврат принят')).toBeVisible();
    await expect(cardBalance(page)).toHaveText(shownOf(afterReturn));
    await page.keyboard.press('Escape');

    await card(page).getByRole('button', { name: 'Передать другому' }).click();
    const transferPanel = panel(page, 'Передать остаток');
    await expect(transferPanel).toContainText(`От кого: ${person.name} · свободный остаток`);
    const recipientField = transferPanel.getByRole('combobox', { name: /^Кому передают/ });
    await recipientField.click();
    const recipientOption = page.getByRole('option').first();
    const recipient = ((await recipientOption.textContent()) ?? '').split(' · ')[0] ?? '';
    await recipientOption.click();
    await transferPanel.getByRole('textbox', { name: /^Сумма/ }).fill('200');
    await transferPanel
      .getByRole('textbox', { name: /^Основание/ })
      .fill('закончилась вахта, передал сменщику');
    await transferPanel.getByRole('button', { name: 'Передать' }).click();
    await expect(transferPanel).toContainText(
      `Передано 200,00${NBSP}₽. У ${person.name} стало ${shownOf(afterReturn - 20_000)}${NBSP}₽, у ${recipient} — `,
    );
    await expect(cardBalance(page)).toHaveText(shownOf(afterReturn - 20_000));
    await page.keyboard.press('Escape');

    await card(page).getByRole('link', { name: 'Передачи' }).click();
    await expect(page).toHaveURL(/tab=transfers/);
    await expect(card(page).getByText(`${person.name} → ${recipient} · Подтверждена`)).toBeVisible();
    await card(page).getByRole('link', { name: 'Возвраты' }).click();
    await expect(card(page).locator('.money-row').first()).toContainText('100,00');
  });

  test('a reversed issue stays in the list struck through, with its reversing entry', async ({ page }) => {
    await openSignedIn(page, server, 'finance', '/money/accountable');
    // A person who receives from the cash desk has issues of his own (a field person gets transfers).
    const person = await openRow(page, 'от кассы');
    await card(page).getByRole('link', { name: 'Выдачи' }).click();
    const rows = card(page).locator('.money-row');
    await expect(rows.first()).toBeVisible();
    const before = await rows.count();
    const first = rows.first();
    const amount = (await first.locator('.money-row__amount').textContent()) ?? '';

    await first.getByRole('button', { name: 'Отменить' }).click();
    const dialog = page.getByRole('dialog', { name: `Отменить выдачу на ${amount}${NBSP}₽?` });
    await expect(dialog).toBeVisible();
    const confirm = dialog.getByRole('button', { name: 'Отменить запись' });
    await dialog.getByRole('textbox', { name: /^Почему отменяете/ }).fill('ошибка');
    await expect(confirm).toBeDisabled();
    await dialog.getByRole('textbox', { name: /^Почему отменяете/ }).fill('занесли не тому человеку');
    expect(await seriousViolations(page)).toEqual([]);
    await confirm.click();
    await expect(dialog).toBeHidden();
    await expect(toasts(page).getByText('Выдача отменена')).toBeVisible();
    await expect(rows).toHaveCount(before - 1);

    await card(page).getByRole('button', { name: 'С учётом сторно' }).click();
    const struck = card(page).locator('.money-row--struck');
    // The cancelled issue and the entry that cancels it both carry the basis, both struck through.
    const pair = struck.filter({ hasText: 'сторно: занесли не тому человеку' });
    await expect(pair).toHaveCount(2);
    const amounts = await pair.locator('.money-row__amount').allTextContents();
    expect(amounts.sort()).toEqual([amount, `−${amount}`].sort());
    await expect(struck.first().locator('.money-row__description')).toHaveCSS(
      'text-decoration-line',
      'line-through',
    );
    await expect(struck.getByRole('button', { name: 'Отменить' })).toHaveCount(0);
    expect(person.id).not.toBe('');
  });

  test('the reconciliation act of a person downloads as a workbook', async ({ page }) => {
    await openSignedIn(page, server, 'finance', '/money/accountable');
    await openRow(page, 0);
    const downloading = page.waitForEvent('download');
    await card(page).getByRole('button', { name: 'Выгрузить акт сверки' }).click();
    const download = await downloading;
    expect(download.suggestedFilename()).toMatch(/\.xlsx$/);
    const bytes = readFileSync(await download.path());
    expect(bytes.subarray(0, 4)).toEqual(Buffer.from([0x50, 0x4b, 0x03, 0x04]));
    expect(bytes.includes(Buffer.from('xl/workbook.xml'))).toBe(true);
    await expect(toasts(page).getByText('Файл сохранён')).toBeVisible();
  });

  test('a site senior without the issue right is told who issues, and nothing opens', async ({ page }) => {
    await openSignedIn(page, server, 'senior', '/money/accountable');
    // A field manager sees his own row only.
    await expect(deskRows(page)).toHaveCount(1);
    const person = await openRow(page, 0);
    const issueButton = card(page).getByRole('button', { name: 'Оформить выдачу' });
    await issueButton.click();
    await expect(
      card(page).getByText(
        'Выдать деньги под отчёт может финансовый отдел. Попросите его оформить выдачу либо администратора выдать вам право.',
      ),
    ).toBeVisible();
    await expect(issueButton).toBeEnabled();
    await expect(page).toHaveURL(`${server.url}/money/accountable/r/${person.id}`);
    await expect(page.locator('.panel')).toHaveCount(0);
    expect(await seriousViolations(page)).toEqual([]);
  });
});
