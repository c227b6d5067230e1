// The people section in a browser against the demo server: the registry with its search, filters and export,
// the employee card with its tabs, the dismissal of a person, and what a role without personal data sees.
import { expect, test, type APIRequestContext, type Page } from '@playwright/test';
import { readFileSync } from 'node:fs';

import { startDemoServer, type DemoAccount, type DemoServer } from '../support/demo-server';
import { seriousViolations } from '../support/axe';

function account(server: DemoServer, login: string): DemoAccount {
  const found = server.accounts.get(login);
  if (found === undefined) throw new Error(`the demo server has no account ${login}`);
  return found;
}

async function signIn(page: Page, who: DemoAccount) {
  await page.getByRole('textbox', { name: 'Имя входа' }).fill(who.login);
  await page.getByLabel('Фраза для входа').fill(who.phrase);
  await page.getByRole('button', { name: 'Войти' }).click();
}

/** Opens an address as a link would be: the browser keeps no session, so sign-in comes first, then the address. */
async function openAs(page: Page, server: DemoServer, login: string, address: string) {
  await page.goto(`${server.url}${address}`);
  await signIn(page, account(server, login));
  await expect(page).toHaveURL(`${server.url}${address}`);
}

interface Employee {
  id: string;
  display_name: string;
  last_name: string;
  status: string;
  phone_normalized: string | null;
  site_id: string | null;
  birth_date?: string | null;
}

/** Reads the demo data the way the interface does, to pick the people a test works with. */
async function readApi(request: APIRequestContext, server: DemoServer, login: string) {
  const who = account(server, login);
  const signedIn = await request.post(`${server.url}/api/v1/auth/login`, {
    data: { login: who.login, password: who.phrase, device_kind: 'web' },
  });
  expect(signedIn.ok()).toBe(true);
  const { access_token: token } = (await signedIn.json()) as { access_token: string };
  return async <T>(path: string): Promise<T> => {
    const answer = await request.get(`${server.url}${path}`, {
      headers: { Authorization: `Bearer ${token}` },
    });
    expect(answer.ok()).toBe(true);
    return (await answer.json()) as T;
  };
}

function localToday(): { iso: string; shown: string } {
  const now = new Date();
  const dd = String(now.getDate()).padStart(2, '0');
  const mm = String(now.getMonth() + 1).padStart(2, '0');
  const yyyy = String(now.getFullYear());
  return { iso: `${yyyy}-${mm}-${dd}`, shown: `${dd}.${mm}.${yyyy}` };
}

const registry = (page: Page) => page.getByRole('region', { name: /^(\d+\sчеловека?|Люди)$/ });
const rowTitles = (page: Page) => registry(page).locator('.list-row__title');
// Only the rows in view are drawn; each drawn row says how many rows the list holds.
const listSize = (page: Page) => registry(page).getByRole('listitem').first();
const badges = (page: Page) => registry(page).locator('.list-row__badge');
const card = (page: Page) => page.locator('.detail-pane');
const field = (page: Page, label: string) =>
  card(page)
    .locator('.people-field')
    .filter({ has: page.getByRole('term').filter({ hasText: label }) });

test.describe('the people section', () => {
  // The whole demo registry is several hundred rows on one screen, which a busy machine draws slowly.
  test.describe.configure({ timeout: 120_000 });
  let server: DemoServer;

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  test('search by a name fragment and by telephone; a filter survives a reload', async ({
    page,
    request,
  }) => {
    const get = await readApi(request, server, 'hr');
    const { items } = await get<{ items: Employee[] }>('/api/v1/employees');
    const withPhone = items.find((person) => person.phone_normalized !== null);
    if (withPhone?.phone_normalized == null) throw new Error('the demo registry has nobody with a telephone');

    await openAs(page, server, 'hr', '/people/employees');
    // Several hundred rows arrive and are drawn at once: the first drawing gets more time than a step does.
    await expect(registry(page).getByRole('heading').first()).toHaveText(
      new RegExp(`^${String(items.length)}\\sчеловек`),
      { timeout: 20_000 },
    );
    await expect(listSize(page)).toHaveAttribute('aria-setsize', String(items.length));

    // A fragment of a surname, typed in lower case: the list becomes the server's selection for it.
    const fragment = withPhone.last_name.slice(0, 4).toLowerCase();
    const byName = await get<{ items: Employee[] }>(`/api/v1/employees?q=${encodeURIComponent(fragment)}`);
    expect(byName.items.map((person) => person.id)).toContain(withPhone.id);
    expect(byName.items.length).toBeLessThan(items.length);
    const search = page.getByRole('searchbox', {
      name: 'Поиск человека по фамилии, имени, табельному номеру или телефону',
    });
    await search.fill(fragment);
    await expect(page).toHaveURL(new RegExp(`\\?q=${encodeURIComponent(fragment)}$`));
    await expect(listSize(page)).toHaveAttribute('aria-setsize', String(byName.items.length));
    const drawn = await rowTitles(page).allTextContents();
    expect(drawn).toEqual(byName.items.slice(0, drawn.length).map((person) => person.display_name));

    // A telephone as people write it, with the trunk prefix and separators; Enter applies it at once.
    const digits = withPhone.phone_normalized;
    const typed = `8 (${digits.slice(1, 4)}) ${digits.slice(4, 7)}-${digits.slice(7, 9)}-${digits.slice(9)}`;
    const byPhone = items.filter((person) => person.phone_normalized === digits);
    await search.fill(typed);
    await search.press('Enter');
    await expect(rowTitles(page)).toHaveText(byPhone.map((person) => person.display_name));

    // A status filter, then a reload: the address holds the filter, and the list comes back narrowed.
    await search.fill('');
    await search.press('Enter');
    await expect(page).toHaveURL(`${server.url}/people/employees`);
    await page.getByRole('button', { name: 'Отборы' }).click();
    await page.getByRole('combobox', { name: 'Статус' }).click();
    await page.getByRole('option', { name: 'Больничный' }).click();
    await expect(page).toHaveURL(`${server.url}/people/employees?f.status=sick`);
    const sick = items.filter((person) => person.status === 'sick').length;
    await expect(listSize(page)).toHaveAttribute('aria-setsize', String(sick));
    await expect(badges(page).first()).toHaveText('Больничный');
    await expect(badges(page).filter({ hasNotText: 'Больничный' })).toHaveCount(0);

    await page.reload();
    await signIn(page, account(server, 'hr'));
    await expect(page).toHaveURL(`${server.url}/people/employees?f.status=sick`);
    await expect(listSize(page)).toHaveAttribute('aria-setsize', String(sick));
    await expect(page.getByRole('button', { name: 'Отбор: статус' })).toHaveAttribute(
      'aria-expanded',
      'false',
    );
    expect(await seriousViolations(page)).toEqual([]);
  });

  test('the registry workbook downloads with the selection on screen', async ({ page }) => {
    await openAs(page, server, 'hr', '/people/employees?f.status=leave');
    await expect(rowTitles(page).first()).toBeVisible();
    const exports: string[] = [];
    page.on('request', (sent) => {
      if (sent.url().includes('/export')) exports.push(sent.url());
    });
    await page.getByRole('button', { name: 'Отбор: статус' }).click();
    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Выгрузить реестр' }).click();
    const download = await downloading;

    expect(download.suggestedFilename()).toMatch(/\.xlsx$/);
    const bytes = readFileSync(await download.path());
    expect(bytes.subarray(0, 4)).toEqual(Buffer.from([0x50, 0x4b, 0x03, 0x04]));
    expect(exports).toEqual([`${server.url}/api/v1/employees/export?status=leave`]);
    await expect(
      page.getByRole('region', { name: 'Подтверждения' }).getByText('Файл сохранён'),
    ).toBeVisible();
  });

  test('a card and its tabs; firing a person closes his assignments and changes his status', async ({
    page,
    request,
  }) => {
    const get = await readApi(request, server, 'hr');
    const { items } = await get<{ items: Employee[] }>('/api/v1/employees?status=on_shift');
    const onShift = items.find((person) => person.site_id !== null);
    if (onShift === undefined) throw new Error('the demo registry has nobody on shift at a site');
    const today = localToday();

    // Narrowed to the surname, so the card sits beside a short list.
    const narrowed = `?q=${encodeURIComponent(onShift.last_name)}`;
    await openAs(page, server, 'hr', `/people/employees/r/${onShift.id}${narrowed}`);
    const header = card(page).getByRole('heading', { level: 2 });
    await expect(header).toContainText(onShift.display_name);
    await expect(header).toContainText('На вахте');
    for (const group of ['Кто это', 'Как оформлен и где работает', 'Деньги и обязательства']) {
      await expect(card(page).getByRole('heading', { name: group })).toBeVisible();
    }
    // Personnel staff see personal data: the birth date row is there, filled or saying it is not.
    await expect(field(page, 'Дата рождения')).toHaveCount(1);
    expect(await seriousViolations(page)).toEqual([]);

    const tabs = page.getByRole('navigation', { name: 'Вкладки карточки' });
    await expect(tabs.getByRole('link')).toHaveText([
      'Обзор',
      'Документы',
      'Реквизиты',
      'Долги',
      'Расчётный лист',
      'Назначения',
      'История статусов',
    ]);
    await tabs.getByRole('link', { name: 'Документы' }).click();
    await expect(page).toHaveURL(`${server.url}/people/employees/r/${onShift.id}${narrowed}&tab=documents`);
    await expect(card(page).getByText(/Показаны последние четыре знака номера/)).toBeVisible();

    await tabs.getByRole('link', { name: 'Назначения' }).click();
    const live = card(page).locator('.people-block').filter({ hasText: 'без даты окончания' });
    await expect(live.first()).toBeVisible();
    await expect(live.first().getByText('действует', { exact: true })).toBeVisible();
    // The pay of a tariff is hidden from personnel staff: no rate row at all, not an empty one.
    await expect(card(page).getByText('Ставка в час')).toHaveCount(0);
    expect(await seriousViolations(page)).toEqual([]);

    await tabs.getByRole('link', { name: 'Реквизиты' }).click();
    await expect(card(page).getByText('Вкладка «Реквизиты» ещё готовится', { exact: false })).toBeVisible();
    await page.goBack();
    await expect(page).toHaveURL(`${server.url}/people/employees/r/${onShift.id}${narrowed}&tab=assignments`);

    // Firing: the consequences, a required reason, then the record changes everywhere.
    await card(page).getByRole('button', { name: 'Уволить' }).click();
    const dialog = page.getByRole('dialog', { name: 'Уволить сотрудника?' });
    await expect(dialog).toContainText(`${onShift.display_name}. Действие необратимо`);
    await expect(dialog.getByRole('textbox', { name: /Дата увольнения/ })).toHaveValue(today.shown);
    expect(await seriousViolations(page)).toEqual([]);
    await dialog.getByRole('button', { name: 'Уволить' }).click();
    await expect(dialog.getByText(/^Причина обязательна/)).toBeVisible();
    await dialog.getByRole('textbox', { name: /Причина увольнения/ }).fill('по собственному желанию');
    await dialog.getByRole('button', { name: 'Уволить' }).click();

    await expect(dialog).toBeHidden();
    await expect(
      page.getByRole('region', { name: 'Подтверждения' }).getByText('Увольнение оформлено'),
    ).toBeVisible();
    await expect(header).toContainText('Уволен');
    await expect(card(page).getByRole('button', { name: 'Уволить' })).toHaveCount(0);
    // Live assignments end on the last working day: none of them is open-ended any more.
    await expect(card(page).getByText('без даты окончания')).toHaveCount(0);
    await expect(card(page).locator('.people-block').first()).toContainText(`— ${today.shown}`);

    await tabs.getByRole('link', { name: 'История статусов' }).click();
    const latest = card(page).locator('.people-history__entry').first();
    await expect(latest).toContainText('«На вахте» → «Уволен»');
    await expect(latest).toContainText('основание: по собственному желанию');

    await tabs.getByRole('link', { name: 'Обзор' }).click();
    await expect(field(page, 'Статус занятости')).toContainText(
      `уволен ${today.shown}; история и долги сохранены`,
    );
    await expect(registry(page).getByRole('link', { name: new RegExp(onShift.display_name) })).toContainText(
      'Уволен',
    );
  });

  test('a role without personal data sees no birth date row and a refusal for documents', async ({
    page,
    request,
  }) => {
    const get = await readApi(request, server, 'hr');
    const { items } = await get<{ items: Employee[] }>('/api/v1/employees');
    const someone = items.find((person) => person.status !== 'fired');
    if (someone === undefined) throw new Error('the demo registry is empty');

    await openAs(
      page,
      server,
      'recruiter',
      `/people/employees/r/${someone.id}?q=${encodeURIComponent(someone.last_name)}`,
    );
    await expect(field(page, 'Телефон')).toHaveCount(1);
    await expect(field(page, 'Дата рождения')).toHaveCount(0);
    await expect(card(page).getByText('Дата рождения')).toHaveCount(0);
    // No right to edit: no "Править", and the dismissal explains who does it.
    await expect(card(page).getByRole('button', { name: 'Править' })).toHaveCount(0);
    await card(page).getByRole('button', { name: 'Уволить' }).click();
    const refusal = page.getByRole('dialog', { name: 'Уволить нельзя' });
    await expect(refusal).toBeVisible();
    await refusal.getByRole('button', { name: 'Понятно' }).click();
    await expect(refusal).toBeHidden();

    await page
      .getByRole('navigation', { name: 'Вкладки карточки' })
      .getByRole('link', { name: 'Документы' })
      .click();
    // A refusal is tried once more before it is shown, as every failed read.
    await expect(card(page).getByText('Не удалось загрузить: документы человека')).toBeVisible({
      timeout: 15_000,
    });
    await expect(card(page).getByText('Документы человека вашей роли не видны')).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);
  });
});
