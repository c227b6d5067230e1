// The time zones offered for a site. A shift belongs wholly to the date of its start in the site's zone, so the
// zone decides into which month night hours fall; the card says it as a difference to Moscow, the clock the
// office lives by.

export interface SiteTimezone {
  /** IANA id, as the server keeps it. */
  id: string;
  /** What the choice reads. */
  title: string;
  /** Whole hours ahead of Moscow (negative: behind). */
  aheadOfMoscow: number;
}

/** The zones where the organisation has sites, and their neighbours. Closed and short on purpose. */
export const SITE_TIMEZONES: readonly SiteTimezone[] = [
  { id: 'Europe/Kaliningrad', title: 'Калининград (UTC+2)', aheadOfMoscow: -1 },
  { id: 'Europe/Moscow', title: 'Москва (UTC+3)', aheadOfMoscow: 0 },
  { id: 'Europe/Samara', title: 'Самара (UTC+4)', aheadOfMoscow: 1 },
  { id: 'Asia/Yekaterinburg', title: 'Екатеринбург, Пермь (UTC+5)', aheadOfMoscow: 2 },
  { id: 'Asia/Omsk', title: 'Омск (UTC+6)', aheadOfMoscow: 3 },
  { id: 'Asia/Krasnoyarsk', title: 'Красноярск (UTC+7)', aheadOfMoscow: 4 },
  { id: 'Asia/Tomsk', title: 'Томск (UTC+7)', aheadOfMoscow: 4 },
  { id: 'Asia/Irkutsk', title: 'Иркутск (UTC+8)', aheadOfMoscow: 5 },
  { id: 'Asia/Yakutsk', title: 'Якутск (UTC+9)', aheadOfMoscow: 6 },
  { id: 'Asia/Vladivostok', title: 'Владивосток (UTC+10)', aheadOfMoscow: 7 },
];

/** The zone of a new site unless the person chooses another. */
export const DEFAULT_TIMEZONE = 'Europe/Moscow';

export function findSiteTimezone(id: string): SiteTimezone | undefined {
  return SITE_TIMEZONES.find((zone) => zone.id === id);
}

/**
 * The text of the choice for a zone. A zone the server holds that is not offered here is shown as its own id:
 * silently showing Moscow instead would hide a real difference of hours.
 */
export function timezoneTitle(id: string): string {
  return findSiteTimezone(id)?.title ?? id;
}

function hoursWord(n: number): string {
  if (n === 1) return 'час';
  if (n >= 2 && n <= 4) return 'часа';
  return 'часов';
}

/** "как в Москве", "на 4 часа впереди Москвы", "на 1 час позади Москвы"; an unknown zone is its id. */
export function timezoneAsMoscowDiff(id: string): string {
  const zone = findSiteTimezone(id);
  if (zone === undefined) return id;
  const d = zone.aheadOfMoscow;
  if (d === 0) return 'как в Москве';
  const n = Math.abs(d);
  return `на ${n} ${hoursWord(n)} ${d > 0 ? 'впереди' : 'позади'} Москвы`;
}
