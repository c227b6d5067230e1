import { describe, expect, it } from 'vitest';

import { DEFAULT_TIMEZONE, SITE_TIMEZONES, timezoneAsMoscowDiff, timezoneTitle } from './timezones';

describe('timezoneAsMoscowDiff', () => {
  it.each([
    ['Europe/Moscow', 'как в Москве'],
    ['Asia/Tomsk', 'на 4 часа впереди Москвы'],
    ['Europe/Kaliningrad', 'на 1 час позади Москвы'],
    ['Europe/Samara', 'на 1 час впереди Москвы'],
    ['Asia/Yekaterinburg', 'на 2 часа впереди Москвы'],
    ['Asia/Irkutsk', 'на 5 часов впереди Москвы'],
    ['Asia/Vladivostok', 'на 7 часов впереди Москвы'],
    // Outside the offered list: shown as it is, never silently replaced by Moscow.
    ['Asia/Magadan', 'Asia/Magadan'],
  ])('%s → %s', (zone, text) => {
    expect(timezoneAsMoscowDiff(zone)).toBe(text);
  });
});

describe('the offered zones', () => {
  it('include the default one, and an unknown zone is titled by its id', () => {
    expect(SITE_TIMEZONES.map((zone) => zone.id)).toContain(DEFAULT_TIMEZONE);
    expect(timezoneTitle('Asia/Tomsk')).toBe('Томск (UTC+7)');
    expect(timezoneTitle('Asia/Magadan')).toBe('Asia/Magadan');
  });
});
