import { render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';

import { ApiError } from '@/shared/api/api-error';

import { CrashScreen, crashDetail } from './crash-screen';

describe('crashDetail', () => {
  it.each<[string, unknown, string | null]>([
    [
      'an error with a message',
      new Error('Cannot read properties of undefined'),
      'Cannot read properties of undefined',
    ],
    [
      'a server error keeps its words',
      new ApiError({ code: 'x', message: 'нет связи с сервером' }, null),
      'нет связи с сервером',
    ],
    ['an error with an empty message', new Error(''), null],
    ['a thrown text', 'ведомость без строк', 'ведомость без строк'],
    ['a thrown empty text', '', null],
    ['a thrown blank text', '  \n ', null],
    ['an object with a message', { message: 'из промиса' }, 'из промиса'],
    ['an object with a message that is not text', { message: 42 }, null],
    ['a number', 42, null],
    ['null', null, null],
    ['undefined', undefined, null],
  ])('%s', (_name, thrown, detail) => {
    expect(crashDetail(thrown)).toBe(detail);
  });
});

describe('CrashScreen', () => {
  function show(error: unknown) {
    render(
      <MemoryRouter>
        <CrashScreen error={error} />
      </MemoryRouter>,
    );
    return screen.getByRole('alert');
  }

  it('says what happened, that nothing was lost, and gives two ways out', () => {
    const alert = show(new Error('boom'));
    expect(alert.textContent).toContain('Экран не удалось показать');
    expect(alert.textContent).toContain(
      'Программа остановилась на середине отрисовки. Данные при этом не пострадали: ничего не сохранялось и не отправлялось.',
    );
    expect(screen.getByText('Что именно случилось: boom')).toBeDefined();
    expect(screen.getByRole('button', { name: 'Обновить экран' })).toBeDefined();
    expect(screen.getByRole('link', { name: 'На стартовый экран' }).getAttribute('href')).toBe('/');
  });

  it('a thrown empty text shows no "Что именно случилось" line', () => {
    const alert = show('');
    expect(alert.textContent).not.toContain('Что именно случилось');
    expect(alert.textContent).toContain('Экран не удалось показать');
  });
});
