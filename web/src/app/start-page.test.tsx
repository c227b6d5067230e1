import { act, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { TarvelHost } from '@/shared/desktop/host-bridge';

// The bridge caches its answer per page load; each case stands for a fresh page.
async function renderFreshPage() {
  vi.resetModules();
  const { StartPage } = await import('./start-page');
  const { isDesktopWindow } = await import('@/shared/desktop/host-bridge');
  // The status suspends on the bridge's answer: render, wait for that answer, and let React retry.
  await act(async () => {
    render(<StartPage />);
    await isDesktopWindow();
  });
}

beforeEach(() => {
  delete window.tarvelHost;
});

describe('StartPage', () => {
  const cases: { name: string; host: TarvelHost | undefined; status: string }[] = [
    { name: 'in a browser', host: undefined, status: 'Браузер' },
    {
      name: 'in the desktop window',
      host: { invoke: () => Promise.resolve(true) },
      status: 'Окно программы',
    },
    {
      name: 'when the host refuses to answer',
      host: { invoke: () => Promise.reject(new Error('нет')) },
      status: 'Браузер',
    },
  ];

  it.each(cases)('shows where it runs $name', async ({ host, status }) => {
    if (host !== undefined) window.tarvelHost = host;
    await renderFreshPage();

    expect(screen.getByRole('main')).toBeDefined();
    expect(screen.getByRole('heading', { level: 1, name: 'Тарвел' })).toBeDefined();
    expect(screen.getByText('Тарвел: система управления охранным персоналом')).toBeDefined();
    expect(screen.getByRole('status').textContent).toBe(status);
  });
});
