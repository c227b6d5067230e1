import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeSystemPreference } from './fake-system';

// The module keeps the window's choice in memory; every case is a fresh page with a fresh copy of it.
async function openPage() {
  vi.resetModules();
  const theme = await import('./theme');
  const { ThemeSwitch } = await import('./theme-switch');
  theme.запуститьТему();
  render(<ThemeSwitch />);
  return userEvent.setup();
}

const button = () => screen.getByRole('button', { name: 'Оформление' });
const iconShown = () => button().querySelector('[data-theme-icon]')?.getAttribute('data-theme-icon');

beforeEach(() => {
  window.localStorage.clear();
  document.documentElement.className = '';
  document.documentElement.removeAttribute('style');
});

describe('ThemeSwitch', () => {
  it('offers the three choices with the stored one checked, and applies a new one at once', async () => {
    fakeSystemPreference(false);
    const user = await openPage();
    expect(button().getAttribute('title')).toBe('Оформление');
    expect(iconShown()).toBe('sun');

    await user.click(button());
    const rows = screen.getAllByRole('menuitemradio');
    expect(rows.map((row) => row.textContent)).toEqual(['Как в системе', 'Светлая', 'Тёмная']);
    expect(screen.getByRole('menuitemradio', { name: 'Как в системе' }).getAttribute('aria-checked')).toBe(
      'true',
    );

    await user.click(screen.getByRole('menuitemradio', { name: 'Тёмная' }));

    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(window.localStorage.getItem('tarvel.theme')).toBe('тёмная');
    expect(iconShown()).toBe('moon');
    expect(screen.queryByRole('menu')).toBeNull();

    await user.click(button());
    expect(screen.getByRole('menuitemradio', { name: 'Тёмная' }).getAttribute('aria-checked')).toBe('true');
    expect(screen.getByRole('menuitemradio', { name: 'Как в системе' }).getAttribute('aria-checked')).toBe(
      'false',
    );
  });

  it('is worked from the keyboard', async () => {
    fakeSystemPreference(false);
    window.localStorage.setItem('tarvel.theme', 'тёмная');
    const user = await openPage();

    button().focus();
    await user.keyboard('{Enter}');
    // Opened from the keyboard, the menu focuses its first row; one step down is "Светлая".
    await user.keyboard('{ArrowDown}{Enter}');

    expect(window.localStorage.getItem('tarvel.theme')).toBe('светлая');
    expect(document.documentElement.classList.contains('dark')).toBe(false);
  });

  it('turns its icon with the system while following it', async () => {
    const system = fakeSystemPreference(false);
    await openPage();
    expect(iconShown()).toBe('sun');

    act(() => {
      system.switchTo(true);
    });
    expect(iconShown()).toBe('moon');
  });
});
