import { act, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { EmptyState } from './empty-state';
import { loadPictureClip } from './pictures/picture-player';

vi.mock('./pictures/picture-player', () => ({ loadPictureClip: vi.fn() }));
const load = vi.mocked(loadPictureClip);

// The system's reduced-motion setting as the page sees it.
function systemMotion(reduce: boolean) {
  vi.stubGlobal(
    'matchMedia',
    vi.fn((media: string) => ({
      matches: reduce && media === '(prefers-reduced-motion: reduce)',
      media,
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
    })),
  );
}

// A stand-in for the player: it draws nothing, but tells what it was asked to do.
function fakePlayer() {
  const played = vi.fn();
  const destroyed = vi.fn();
  const loadAnimation = vi.fn(() => ({
    isLoaded: true,
    totalFrames: 45,
    play: played,
    goToAndStop: vi.fn(),
    destroy: destroyed,
    addEventListener: vi.fn(),
  }));
  return { player: { loadAnimation }, played, destroyed, loadAnimation };
}

const stillPicture = () => document.querySelector('svg[data-picture]');

beforeEach(() => {
  load.mockReset();
  systemMotion(false);
});

describe('EmptyState', () => {
  it('shows the picture where content has not appeared yet, hidden from assistive technology', () => {
    load.mockReturnValue(new Promise(() => undefined));
    render(
      <EmptyState
        illustration="люди"
        title="В реестре пока никого нет"
        description="Ни один человек ещё не заведён."
        action={<button type="button">Завести человека</button>}
      />,
    );
    expect(stillPicture()?.getAttribute('data-picture')).toBe('люди');
    expect(stillPicture()?.closest('[aria-hidden="true"]')).not.toBeNull();
    expect(screen.getByText('В реестре пока никого нет')).toBeDefined();
    expect(screen.getByRole('button', { name: 'Завести человека' })).toBeDefined();
  });

  it('keeps an icon, never a picture, for a list emptied by a filter', () => {
    render(
      <EmptyState
        narrowed
        illustration="люди"
        title="Под этот отбор людей нет"
        description="Список пуст из-за наложенного отбора."
      />,
    );
    expect(stillPicture()).toBeNull();
    expect(document.querySelector('.state-badge svg')).not.toBeNull();
    expect(load).not.toHaveBeenCalled();
  });

  it('draws a still picture as it is, with no player to fetch', () => {
    render(<EmptyState illustration="расход" title="Расходов нет" description="Чеков ещё не принимали." />);
    expect(stillPicture()?.getAttribute('data-picture')).toBe('расход');
    expect(load).not.toHaveBeenCalled();
  });
});

describe('animated picture', () => {
  it('stays still and never fetches the player when the system asks for reduced motion', () => {
    systemMotion(true);
    render(<EmptyState illustration="деньги" title="Денег на руках нет" description="Все отчитались." />);
    expect(stillPicture()).not.toBeNull();
    expect(load).not.toHaveBeenCalled();
  });

  it('keeps the still picture when the player cannot be loaded', async () => {
    load.mockRejectedValue(new Error('chunk failed'));
    render(<EmptyState illustration="заявки" title="Очередь пуста" description="Все заявки разобраны." />);
    await act(async () => {
      await Promise.resolve();
    });
    expect(load).toHaveBeenCalledWith('заявки');
    expect(stillPicture()).not.toBeNull();
  });

  it('plays the clip once in place of the still picture and lets the player go when it leaves', async () => {
    const fake = fakePlayer();
    load.mockResolvedValue({ player: fake.player as never, clip: { layers: [] } });
    const { unmount } = render(
      <EmptyState illustration="спокойно" title="Ничего не ждёт решения" description="Всё разобрано." />,
    );

    await act(async () => {
      await Promise.resolve();
    });
    expect(fake.loadAnimation).toHaveBeenCalledWith(
      expect.objectContaining({ loop: false, renderer: 'svg' }),
    );
    expect(fake.played).toHaveBeenCalledOnce();
    expect(stillPicture()).toBeNull();

    unmount();
    expect(fake.destroyed).toHaveBeenCalled();
  });
});
