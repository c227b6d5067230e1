import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';

import { formatPeriodTitle, shiftPeriod, type Period } from '@/shared/time/period';

import { PeriodStepper } from './period-stepper';

// As a screen uses it: the month in state, the title from the formatter, the steps from shiftPeriod.
function MonthScreen({ start, caption }: { start: Period; caption?: string }) {
  const [period, setPeriod] = useState(start);
  return (
    <PeriodStepper
      {...(caption === undefined ? {} : { caption })}
      title={formatPeriodTitle(period)}
      onPrevious={() => {
        setPeriod((current) => shiftPeriod(current, -1));
      }}
      onNext={() => {
        setPeriod((current) => shiftPeriod(current, 1));
      }}
    />
  );
}

const previous = () => screen.getByRole('button', { name: 'Предыдущий месяц' });
const next = () => screen.getByRole('button', { name: 'Следующий месяц' });

describe('PeriodStepper', () => {
  it('steps across a year end both ways, with named arrows and the caption naming the group', async () => {
    const user = userEvent.setup();
    render(<MonthScreen start={{ year: 2026, month: 12 }} caption="Месяц ведомости" />);

    expect(screen.getByRole('group', { name: 'Месяц ведомости' })).toBeDefined();
    expect(previous().getAttribute('title')).toBe('Предыдущий месяц');
    expect(next().getAttribute('title')).toBe('Следующий месяц');
    expect(screen.getByText('Декабрь 2026')).toBeDefined();

    await user.click(next());
    expect(screen.getByText('Январь 2027')).toBeDefined();
    await user.click(previous());
    await user.click(previous());
    expect(screen.getByText('Ноябрь 2026')).toBeDefined();
  });

  it('stays on the first month the server accepts, and shows no caption when none is given', async () => {
    const user = userEvent.setup();
    render(<MonthScreen start={{ year: 2000, month: 1 }} />);

    await user.click(previous());
    expect(screen.getByText('Январь 2000')).toBeDefined();
    expect(screen.getByRole('group').getAttribute('aria-labelledby')).toBeNull();
  });
});
