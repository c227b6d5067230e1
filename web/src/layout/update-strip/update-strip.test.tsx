import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installWindowHost } from '@/shared/desktop/fake-window-host';

// The update state lives in its module for the whole run; every case starts from a fresh copy.
async function freshStrip() {
  vi.resetModules();
  return import('./update-strip');
}

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const OFFER = 'Готова новая версия 1.0.2. Обновление займёт около полуминуты, программа откроется снова.';

function windowWithUpdate({ installFails = false } = {}) {
  return installWindowHost({
    'updater|check': () => ({ version: '1.0.2', notes: '', pub_date: '' }),
    'updater|download': () => null,
    'updater|install': () => {
      if (installFails) throw new Error('cannot move the new version into place');
      return null;
    },
    'process|restart': () => new Promise<never>(() => undefined),
  });
}

/** Draws the strip and lets the first round (after 30 s) find and download the update. */
async function stripWithReadyUpdate() {
  const { ПлашкаОбновления } = await freshStrip();
  render(<ПлашкаОбновления />);
  await act(() => vi.advanceTimersByTimeAsync(30 * SECOND));
}

function strip() {
  return screen.queryByRole('region', { name: OFFER });
}

beforeEach(() => {
  vi.useFakeTimers();
  delete window.tarvelHost;
});

afterEach(() => {
  vi.useRealTimers();
  delete window.tarvelHost;
});

describe('ПлашкаОбновления', () => {
  it('stays hidden while no update is found', async () => {
    installWindowHost({ 'updater|check': () => null });
    const { ПлашкаОбновления } = await freshStrip();
    render(<ПлашкаОбновления />);

    await act(() => vi.advanceTimersByTimeAsync(20 * MINUTE));

    expect(strip()).toBeNull();
    expect(screen.getByRole('status')).toHaveProperty('textContent', '');
  });

  it('appears after the first round with the version, and is announced once politely', async () => {
    windowWithUpdate();
    const { ПлашкаОбновления } = await freshStrip();
    render(<ПлашкаОбновления />);

    await act(() => vi.advanceTimersByTimeAsync(30 * SECOND - 1));
    expect(strip()).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1));

    expect(strip()).not.toBeNull();
    expect(screen.getByRole('status')).toHaveProperty('textContent', OFFER);
    expect(screen.getByRole('button', { name: 'Обновить' })).toHaveProperty('disabled', false);
    expect(screen.getByRole('button', { name: 'Позже' })).toHaveProperty('disabled', false);
    // Not modal: nothing took the focus away.
    expect(document.activeElement).toBe(document.body);
  });

  it('"Позже" hides it for two hours, and it comes back exactly then without any action', async () => {
    const host = windowWithUpdate();
    await stripWithReadyUpdate();

    act(() => {
      screen.getByRole('button', { name: 'Позже' }).click();
    });
    expect(strip()).toBeNull();
    expect(screen.getByRole('status')).toHaveProperty('textContent', '');

    await act(() => vi.advanceTimersByTimeAsync(2 * HOUR - 1));
    expect(strip()).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(strip()).not.toBeNull();

    // The checks went on meanwhile, without downloading the same update again.
    expect(host.names().filter((name) => name === 'updater|download')).toHaveLength(1);
  });

  it('"Обновить" installs: both buttons wait while it runs', async () => {
    const host = windowWithUpdate();
    await stripWithReadyUpdate();

    await act(async () => {
      screen.getByRole('button', { name: 'Обновить' }).click();
      await vi.advanceTimersByTimeAsync(0);
    });

    expect(screen.getByRole('button', { name: 'Устанавливаю…' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'Позже' })).toHaveProperty('disabled', true);
    expect(host.names()).toContain('process|restart');
  });

  it('a failed install brings the button back, with nothing else shown', async () => {
    windowWithUpdate({ installFails: true });
    await stripWithReadyUpdate();

    await act(async () => {
      screen.getByRole('button', { name: 'Обновить' }).click();
      await vi.advanceTimersByTimeAsync(0);
    });

    expect(screen.getByRole('button', { name: 'Обновить' })).toHaveProperty('disabled', false);
    expect(screen.getByRole('status')).toHaveProperty('textContent', OFFER);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('stops the check cycle when it is taken down', async () => {
    const host = installWindowHost({ 'updater|check': () => null });
    const { ПлашкаОбновления } = await freshStrip();
    const { unmount } = render(<ПлашкаОбновления />);

    unmount();
    await act(() => vi.advanceTimersByTimeAsync(HOUR));
    expect(host.names()).toEqual([]);
  });
});
