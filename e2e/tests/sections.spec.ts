// The seven sections against the demo server: each demo role signs in, lands on its start screen, and sees in
// the rail exactly the sections its permissions open, each leading to that role's default view.
import { expect, test, type Page } from '@playwright/test';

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

const rail = (page: Page) => page.getByRole('navigation', { name: 'Разделы' });
const heading = (page: Page) => page.getByRole('heading', { level: 1 });

interface RoleCase {
  login: string;
  /** Where the person lands after signing in; a pattern for the guard, whose record id comes from the seed. */
  start: string | RegExp;
  /** The heading of the start screen. */
  startTitle: string;
  /** The rail: each section's title, the address its entry leads to, and that view's title. */
  sections: [title: string, href: string, viewTitle: string][];
}

const MONEY: RoleCase['sections'][number] = ['Деньги', '/money/accountable', 'Подотчёт'];
const PEOPLE: RoleCase['sections'][number] = ['Люди', '/people/employees', 'Реестр людей'];
const SITES: RoleCase['sections'][number] = ['Объекты', '/sites/objects', 'Объекты'];
const CASES: RoleCase['sections'][number] = ['Дела', '/cases/list', 'Дела'];
const SETTINGS: RoleCase['sections'][number] = ['Настройки', '/settings/general', 'Настройки'];

// What each role is granted on the demo server, read through the rules of the rail.
const ROLES: RoleCase[] = [
  {
    login: 'finance',
    start: '/money/accountable',
    startTitle: 'Подотчёт',
    sections: [
      MONEY,
      PEOPLE,
      SITES,
      ['Расчёт', '/payroll/sheets', 'Ведомости'],
      CASES,
      // The finance department sees only the blacklist of hiring, and lands on it.
      ['Найм', '/hiring/blacklist', 'Чёрный список'],
      SETTINGS,
    ],
  },
  {
    login: 'admin',
    start: '/money/accountable',
    startTitle: 'Подотчёт',
    sections: [
      MONEY,
      PEOPLE,
      SITES,
      ['Расчёт', '/payroll/sheets', 'Ведомости'],
      CASES,
      ['Найм', '/hiring/candidates', 'Кандидаты'],
      SETTINGS,
    ],
  },
  {
    login: 'timekeeper',
    start: '/payroll/timesheet',
    startTitle: 'Табель',
    sections: [PEOPLE, SITES, ['Расчёт', '/payroll/timesheet', 'Табель']],
  },
  {
    login: 'accountant',
    start: '/money/accountable',
    startTitle: 'Подотчёт',
    sections: [MONEY, PEOPLE, SITES, ['Расчёт', '/payroll/sheets', 'Ведомости'], CASES, SETTINGS],
  },
  {
    login: 'hr',
    start: '/people/employees',
    startTitle: 'Реестр людей',
    sections: [
      PEOPLE,
      SITES,
      ['Расчёт', '/payroll/summary', 'Сводка'],
      CASES,
      ['Найм', '/hiring/candidates', 'Кандидаты'],
    ],
  },
  {
    login: 'recruiter',
    start: '/people/employees',
    startTitle: 'Реестр людей',
    sections: [PEOPLE, SITES, ['Найм', '/hiring/candidates', 'Кандидаты']],
  },
  {
    login: 'deputy',
    start: '/people/employees',
    startTitle: 'Реестр людей',
    sections: [
      PEOPLE,
      SITES,
      ['Расчёт', '/payroll/sheets', 'Ведомости'],
      CASES,
      ['Найм', '/hiring/candidates', 'Кандидаты'],
    ],
  },
  {
    login: 'senior',
    start: '/money/accountable',
    startTitle: 'Подотчёт',
    // Timesheet and accountable money of the person's own sites; no dashboard, so no cases queue.
    sections: [MONEY, PEOPLE, SITES, ['Расчёт', '/payroll/timesheet', 'Табель']],
  },
  {
    login: 'guard',
    // A guard sees no section; his start is his own payslip.
    start: /\/people\/employees\/r\/[^/?]+\?tab=payslip$/,
    startTitle: 'Реестр людей',
    sections: [],
  },
];

test.describe('sections of each demo role', () => {
  let server: DemoServer;

  test.beforeAll(async () => {
    server = await startDemoServer();
  });
  test.afterAll(async () => {
    await server.stop();
  });

  for (const role of ROLES) {
    test(`${role.login}: lands on its start screen and sees exactly its sections`, async ({ page }) => {
      await page.goto(`${server.url}/login`);
      await signIn(page, account(server, role.login));

      if (typeof role.start === 'string') await expect(page).toHaveURL(`${server.url}${role.start}`);
      else await expect(page).toHaveURL(role.start);
      await expect(heading(page)).toHaveText(role.startTitle);
      await expect(
        page.getByRole('complementary').getByText(account(server, role.login).displayName),
      ).toBeVisible();

      const links = rail(page).getByRole('link');
      await expect(links).toHaveText(role.sections.map(([title]) => title));
      for (const [index, [title, href, viewTitle]] of role.sections.entries()) {
        await expect(links.nth(index)).toHaveAttribute('href', href);
        await links.nth(index).click();
        await expect(page).toHaveURL(`${server.url}${href}`);
        await expect(heading(page)).toHaveText(viewTitle);
        await expect(links.nth(index)).toHaveAttribute('aria-current', 'page');
        await expect(page).toHaveTitle(`${title} — Тарвел`);
      }
    });
  }

  test('the frame: demo strip, window title, active entry, sign-out; no serious accessibility fault', async ({
    page,
  }) => {
    await page.goto(`${server.url}/login`);
    await signIn(page, account(server, 'finance'));
    await expect(page).toHaveURL(`${server.url}/money/accountable`);

    await expect(page.getByRole('note')).toHaveText(
      'Демонстрационный стенд: фамилии и суммы выдуманы, это не данные компании',
    );
    await expect(page).toHaveTitle('Деньги — Тарвел');
    expect(await seriousViolations(page)).toEqual([]);

    // Another view of a section keeps its entry lit and the title on the section.
    await page.goto(`${server.url}/payroll/timesheet`);
    await signIn(page, account(server, 'finance'));
    await expect(page).toHaveURL(`${server.url}/payroll/timesheet`);
    await expect(rail(page).getByRole('link', { name: 'Расчёт' })).toHaveAttribute('aria-current', 'page');
    await expect(page).toHaveTitle('Расчёт — Тарвел');

    // The explanation screens sit in the same frame.
    await page.evaluate(() => {
      window.history.pushState(null, '', '/nosuch');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    await expect(page.getByText('Такого раздела в системе нет')).toBeVisible();
    await expect(page).toHaveTitle('Тарвел');
    await expect(rail(page)).toBeVisible();
    expect(await seriousViolations(page)).toEqual([]);

    await page.getByRole('button', { name: 'Выйти' }).click();
    await expect(page).toHaveURL(`${server.url}/login`);
    await expect(page).toHaveTitle('Тарвел');
  });

  test('a reload keeps the whole address: section, view, row, search, filters, tab and panels', async ({
    page,
  }) => {
    const address =
      '/people/employees/r/row-17?q=%D0%98%D0%B2%D0%B0%D0%BD%D0%BE%D0%B2&f.site=5&f.status=active&tab=docs&p=emp-edit:row-17';
    await page.goto(`${server.url}${address}`);
    await expect(page).toHaveURL(`${server.url}/login`);
    await signIn(page, account(server, 'finance'));
    await expect(page).toHaveURL(`${server.url}${address}`);
    await expect(heading(page)).toHaveText('Реестр людей');

    // In a browser the session lives in memory only, so a reload asks to sign in again and then returns to the
    // same address, every part of it.
    await page.reload();
    await signIn(page, account(server, 'finance'));
    await expect(page).toHaveURL(`${server.url}${address}`);
    await expect(heading(page)).toHaveText('Реестр людей');
    await expect(rail(page).getByRole('link', { name: 'Люди' })).toHaveAttribute('aria-current', 'page');
    await expect(page).toHaveTitle('Люди — Тарвел');
  });
});
