import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { formatRubles } from '@/shared/money/format';

import { FLASH_MS, Metric } from './metric';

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

const figure = () => screen.getByText(/₽$/);
const flashing = () => figure().getAttribute('data-flashing') === 'true';

beforeEach(() => {
  vi.useFakeTimers();
  systemMotion(false);
});
afterEach(() => {
  vi.useRealTimers();
});

// As a screen draws it: the server's kopecks through the one formatter.
const balance = (kopecks: number) => <Metric label="На руках" value={formatRubles(kopecks)} tone="важный" />;

describe('Metric', () => {
  it('never flashes on the first drawing', () => {
    render(balance(8_500_000));
    expect(screen.getByText('На руках')).toBeDefined();
    expect(flashing()).toBe(false);
  });

  it('flashes once for 1.2 s when a one-kopeck change shows in the text, and a newer change restarts it', () => {
    const { rerender } = render(balance(8_500_000));
    rerender(balance(8_500_001));
    expect(figure().textContent).toBe(formatRubles(8_500_001));
    expect(flashing()).toBe(true);

    act(() => {
      vi.advanceTimersByTime(FLASH_MS - 200);
    });
    const before = figure();
    rerender(balance(8_500_002));
    // A fresh element restarts the animation from its start.
    expect(figure()).not.toBe(before);
    act(() => {
      vi.advanceTimersByTime(FLASH_MS - 1);
    });
    expect(flashing()).toBe(true);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(flashing()).toBe(false);
  });

  it('does not flash when a recalculation leaves the shown text the same', () => {
    const { rerender } = render(<Metric label="Ставка" value="152 ₽" />);
    rerender(<Metric label="Ставка" value="152 ₽" />);
    expect(flashing()).toBe(false);
  });

  it('changes quietly when the system asks for reduced motion', () => {
    systemMotion(true);
    const { rerender } = render(balance(100));
    rerender(balance(200));
    expect(figure().textContent).toBe(formatRubles(200));
    expect(flashing()).toBe(false);
  });
});
