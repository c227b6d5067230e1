import { afterEach, describe, expect, it, vi } from 'vitest';

import { formatDataAsOf, formatDateDMY, formatDateOnly, formatTimeHM, parseMoment } from './format';

// The engine reads the machine's time zone from TZ whenever it changes, so a case can move the machine.
afterEach(() => {
  vi.unstubAllEnvs();
});

describe('formatDateOnly', () => {
  const cases: [date: string | null | undefined, text: string][] = [
    ['2026-08-15', '15.08.2026'],
    ['2026-01-01', '01.01.2026'],
    ['2026-08-15T10:00:00Z', '15.08.2026'],
    ['2026-12-31T23:59:59-10:00', '31.12.2026'],
    ['не указана', 'не указана'],
    ['15.08.2026', '15.08.2026'],
    [null, '—'],
    [undefined, '—'],
    ['', '—'],
  ];

  // West of Greenwich a calendar date read as midnight UTC would fall on the day before; east of it, the
  // same happens to an instant late in the evening.
  const zones = ['America/Los_Angeles', 'UTC', 'Asia/Vladivostok', 'Pacific/Kiritimati'];

  it.each(zones)('rewrites the text without a time-zone shift in %s', (zone) => {
    vi.stubEnv('TZ', zone);
    for (const [date, text] of cases) {
      expect(formatDateOnly(date), String(date)).toBe(text);
    }
  });
});

describe('formatDateDMY and formatTimeHM', () => {
  const cases: [moment: Date, date: string, time: string][] = [
    [new Date(2026, 7, 15, 14, 32, 59), '15.08.2026', '14:32'],
    [new Date(2026, 0, 1, 0, 0), '01.01.2026', '00:00'],
    [new Date(2026, 11, 31, 23, 59), '31.12.2026', '23:59'],
    [new Date(2026, 8, 9, 9, 5), '09.09.2026', '09:05'],
  ];

  it.each(cases)('%s → %s %s', (moment, date, time) => {
    expect(formatDateDMY(moment)).toBe(date);
    expect(formatTimeHM(moment)).toBe(time);
  });
});

describe('parseMoment', () => {
  const readable: [text: string, time: number][] = [
    ['2026-08-14T10:00:00Z', Date.UTC(2026, 7, 14, 10)],
    ['2026-08-14T10:00:00.123Z', Date.UTC(2026, 7, 14, 10, 0, 0, 123)],
    ['2026-08-14T13:00:00+03:00', Date.UTC(2026, 7, 14, 10)],
    ['2026-08-14T10:00Z', Date.UTC(2026, 7, 14, 10)],
  ];

  it.each(readable)('reads %s', (text, time) => {
    expect(parseMoment(text)?.getTime()).toBe(time);
  });

  it.each([null, undefined, '', 'вчера', '1', '2026', '2026-08-14', '2026-13-45T99:99:00Z', 'NaN'])(
    'gives nothing for %j',
    (text) => {
      expect(parseMoment(text)).toBeNull();
    },
  );
});

describe('formatDataAsOf', () => {
  const now = new Date(2026, 7, 15, 0, 5);
  const cases: [name: string, slice: Date, label: string][] = [
    ['a slice taken today', new Date(2026, 7, 15, 0, 1), 'данные на 00:01'],
    ['a slice taken yesterday at 23:59', new Date(2026, 7, 14, 23, 59), 'данные на 14.08.2026, 23:59'],
    ['a slice from a year ago on the same date', new Date(2025, 7, 15, 0, 1), 'данные на 15.08.2025, 00:01'],
    [
      'a slice from another month on the same day',
      new Date(2026, 6, 15, 14, 32),
      'данные на 15.07.2026, 14:32',
    ],
  ];

  it.each(cases)('%s', (_name, slice, label) => {
    expect(formatDataAsOf(slice, now)).toBe(label);
  });

  it('decides "today" by the local calendar day, not by UTC', () => {
    vi.stubEnv('TZ', 'Europe/Moscow');
    // 21:30 UTC on the 14th is 00:30 on the 15th in Moscow: the same local day as a quarter past noon.
    const slice = new Date(Date.UTC(2026, 7, 14, 21, 30));
    const later = new Date(Date.UTC(2026, 7, 15, 9, 15));
    expect(formatDataAsOf(slice, later)).toBe('данные на 00:30');
  });
});
