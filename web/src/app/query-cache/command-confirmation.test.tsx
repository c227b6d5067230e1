import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { ApiError } from '@/shared/api/api-error';
import { setServerAddress } from '@/shared/api/server-address';
import { CommandLine } from '@/shared/commands/command-line';
import { defineCommand, useCommand, type CommandDef } from '@/shared/commands/use-command';
import { FormError } from '@/shared/forms/form-error';
import { createSite } from '@/shared/org/commands';
import type { SiteIn, SiteOut } from '@/shared/org/types';
import { подтверждение } from '@/shared/ui/toasts/confirmation';
import { ToastArea } from '@/shared/ui/toasts/toast-area';

import { startQueryCache } from './app-cache';
import { setCommandSuccessHandler } from './query-client';

const SERVER = 'http://server.test';
const network = setupServer();

beforeAll(() => {
  network.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  network.close();
});
afterEach(() => {
  network.resetHandlers();
  setCommandSuccessHandler(null);
  localStorage.clear();
});

function Issue({ command }: { command: CommandDef<number, { balance: number }> }) {
  const issue = useCommand(command);
  return (
    <>
      <button type="button" onClick={() => void issue.submit(500)}>
        Выдать
      </button>
      <CommandLine command={issue} />
      <FormError failure={issue.failure} />
    </>
  );
}

function toastTexts(): string[] {
  return within(screen.getByRole('region', { name: 'Подтверждения' }))
    .queryAllByRole('listitem')
    .map((item) => item.textContent);
}

function renderWithCache(command: CommandDef<number, { balance: number }>) {
  const { client } = startQueryCache();
  render(
    <QueryClientProvider client={client}>
      <ToastArea />
      <Issue command={command} />
    </QueryClientProvider>,
  );
}

describe('a command’s declared phrase through the cache', () => {
  it('a success shows the phrase as a toast', async () => {
    const user = userEvent.setup();
    renderWithCache(
      defineCommand({
        send: (amount: number) => Promise.resolve({ balance: amount }),
        meta: подтверждение('Деньги выданы'),
      }),
    );
    await user.click(screen.getByRole('button', { name: 'Выдать' }));
    await waitFor(() => {
      expect(toastTexts()).toEqual(['Деньги выданы']);
    });
  });

  it('a failure is shown beside the button, never as a toast', async () => {
    const user = userEvent.setup();
    renderWithCache(
      defineCommand({
        send: () =>
          Promise.reject(new ApiError({ code: 'limit', message: 'Сумма выше лимита подотчёта' }, 422)),
        meta: подтверждение('Деньги выданы'),
      }),
    );
    await user.click(screen.getByRole('button', { name: 'Выдать' }));
    expect((await screen.findByRole('alert')).textContent).toContain('Сумма выше лимита подотчёта');
    expect(toastTexts()).toEqual([]);
  });
});

function NewSite({ site }: { site: SiteIn }) {
  const create = useCommand(createSite);
  return (
    <button type="button" onClick={() => void create.submit(site)}>
      Завести объект
    </button>
  );
}

describe('a command of the organisation directory', () => {
  it('shows its declared phrase as a toast, like every command of the shared factory', async () => {
    setServerAddress(SERVER);
    network.use(
      http.post(`${SERVER}/api/v1/sites`, () => HttpResponse.json({ id: 's1' } as SiteOut, { status: 201 })),
    );
    const user = userEvent.setup();
    const { client } = startQueryCache();
    render(
      <QueryClientProvider client={client}>
        <ToastArea />
        <NewSite site={{ name: 'Склад', customer_id: 'c1', legal_entity_id: 'le1' }} />
      </QueryClientProvider>,
    );
    await user.click(screen.getByRole('button', { name: 'Завести объект' }));
    await waitFor(() => {
      expect(toastTexts()).toEqual(['Объект заведён']);
    });
  });
});
