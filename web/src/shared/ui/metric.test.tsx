import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { formatRubles } from '@/shared/money/format';

import { MemoryRouter } from 'react-router';

import { FLASH_MS, KpiTile, Metric, type KpiTileBody } from './metric';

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

describe('KpiTile', () => {
  const cases: {
    name: string;
    body: KpiTileBody;
    link: string | null;
    shows: string[];
    hides: string[];
  }[] = [
    {
      name: 'a value links and shows its footnote',
      body: { kind: 'value', figure: '12 000,00 ₽' },
      link: '/money/accountable',
      shows: ['12 000,00 ₽', 'у 3 человек', 'Подробно'],
      hides: [],
    },
    {
      name: 'a zero says why instead of the footnote',
      body: { kind: 'zero', figure: '0,00 ₽', reason: 'выдач в периоде не было' },
      link: '/money/accountable',
      shows: ['0,00 ₽', 'выдач в периоде не было'],
      hides: ['у 3 человек'],
    },
    {
      name: 'an unknown figure names what is missing and never links',
      body: {
        kind: 'unknown',
        reason: 'по посчитанным ведомостям',
        expectedFrom: 'ведомости ещё не посчитаны',
      },
      link: null,
      shows: ['по посчитанным ведомостям', 'ведомости ещё не посчитаны'],
      hides: ['Подробно', '—', '0'],
    },
  ];

  it.each(cases)('$name', ({ body, link, shows, hides }) => {
    render(
      <MemoryRouter>
        <KpiTile
          title="Неподтверждённый подотчёт"
          body={body}
          footnote="у 3 человек"
          to="/money/accountable"
        />
      </MemoryRouter>,
    );
    const tile = screen.getByRole('group', { name: 'Неподтверждённый подотчёт' });
    for (const text of shows) expect(tile.textContent).toContain(text);
    for (const text of hides) expect(screen.queryByText(text)).toBeNull();
    expect(screen.queryByRole('link')?.getAttribute('href') ?? null).toBe(link);
    expect(tile.querySelector('.kpi-tile__figure--zero') !== null).toBe(body.kind === 'zero');
  });
});
