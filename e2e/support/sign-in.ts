// Signing in as a demo account, as a person does on the sign-in screen.
import { expect, type Page } from '@playwright/test';

import type { DemoServer } from './demo-server';

/** Fills the sign-in screen that is on the page with the account's login and phrase. */
export async function signIn(page: Page, server: DemoServer, login: string) {
  const account = server.accounts.get(login);
  if (account === undefined) throw new Error(`the demo server has no account ${login}`);
  await page.getByRole('textbox', { name: 'Имя входа' }).fill(account.login);
  await page.getByLabel('Фраза для входа').fill(account.phrase);
  await page.getByRole('button', { name: 'Войти' }).click();
}

/**
 * Opens an address as a link would be opened: the browser keeps no session, so the gate asks for sign-in first,
 * then leads to the address.
 */
export async function openSignedIn(page: Page, server: DemoServer, login: string, address: string) {
  await page.goto(`${server.url}${address}`);
  await expect(page).toHaveURL(`${server.url}/login`);
  await signIn(page, server, login);
  await expect(page).toHaveURL(`${server.url}${address}`);
}
