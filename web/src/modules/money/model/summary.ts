// The period summary beside the desk: which indicator tiles it shows, in which order, with which footnote and
// link, and what each tile's body says in each of the three states. The figures are the server's; a tile whose
// figure cannot be known yet says what it is computed from and what is missing, never a dash or a zero.

import { AFTER_U_PEOPLE_FORMS } from '@/shared/accountable/dictionaries';
import type { DashboardOut, KpiOut } from '@/shared/accountable/types';
import { formatRubles } from '@/shared/money/format';
import { pluralRu } from '@/shared/text/plural';
import { NO_BREAK_SPACE } from '@/shared/text/typography';
import { formatDateOnly } from '@/shared/time/format';

export interface SummaryTile {
  key:
    | 'unconfirmed_total'
    | 'debts_total'
    | 'understaffed_sites'
    | 'payable_total'
    | 'debts_to_withhold'
    | 'understaffed_hours';
  title: string;
  kpi: KpiOut;
  footnote: string | null;
  /** Where the whole tile leads; null when the tile may not link (its figure is unknown). */
  link: string | null;
}

export const SUMMARY_HEADING = 'Сводка за период';
export const SUMMARY_ERROR_SUBJECT = 'сводку подотчёта за период';
export const MISSING_BLOCK_TITLE = 'Чего ещё не хватает';

/** "Август 2026 · 01.08.2026 — 31.08.2026". */
export function summaryPeriodLine(dashboard: DashboardOut): string {
  return `${dashboard.period_title} · ${formatDateOnly(dashboard.period_from)} — ${formatDateOnly(dashboard.period_to)}`;
}

function linkUnlessUnknown(kpi: KpiOut, link: string): string | null {
  return kpi.state === 'unknown' ? null : link;
}

export function summaryTiles(dashboard: DashboardOut): SummaryTile[] {
  const people = dashboard.people_with_balance.count ?? 0;
  const tiles: SummaryTile[] = [
    {
      key: 'unconfirmed_total',
      title: 'Неподтверждённый подотчёт',
      kpi: dashboard.unconfirmed_total,
      footnote:
        people > 0 ? `у ${String(people)}${NO_BREAK_SPACE}${pluralRu(people, AFTER_U_PEOPLE_FORMS)}` : null,
      link: linkUnlessUnknown(dashboard.unconfirmed_total, '/money/accountable'),
    },
    {
      key: 'debts_total',
      title: 'Долги сотрудников',
      kpi: dashboard.debts_total,
      footnote: 'действующие, за всё время',
      link: linkUnlessUnknown(dashboard.debts_total, '/payroll/summary'),
    },
    {
      key: 'understaffed_sites',
      title: 'Объекты с недобором',
      kpi: dashboard.understaffed_sites,
      footnote: 'на сегодня, по активным постам',
      link: linkUnlessUnknown(dashboard.understaffed_sites, '/payroll/summary'),
    },
    {
      key: 'payable_total',
      title: 'К выплате за период',
      kpi: dashboard.payable_total,
      footnote: null,
      link: linkUnlessUnknown(dashboard.payable_total, '/payroll/summary'),
    },
  ];
  // These two appear only once they can be known; until then the block "Чего ещё не хватает" explains them.
  if (dashboard.debts_to_withhold.state !== 'unknown') {
    tiles.push({
      key: 'debts_to_withhold',
      title: 'Удержится в этом расчёте',
      kpi: dashboard.debts_to_withhold,
      footnote: 'по посчитанным ведомостям периода',
      link: '/payroll/sheets',
    });
  }
  if (dashboard.understaffed_hours.state !== 'unknown') {
    tiles.push({
      key: 'understaffed_hours',
      title: 'Недобор в часах',
      kpi: dashboard.understaffed_hours,
      footnote: 'по табелям месяца; со знаком минус — переработка',
      link: '/payroll/timesheet',
    });
  }
  return tiles;
}

/** Lines of "Чего ещё не хватает": reason and what is expected, for each optional indicator still unknown. */
export function missingLines(dashboard: DashboardOut): string[] {
  const lines: string[] = [];
  for (const kpi of [dashboard.debts_to_withhold, dashboard.understaffed_hours]) {
    if (kpi.state !== 'unknown') continue;
    const line = [kpi.reason, kpi.expected_from].filter((part) => part.trim() !== '').join(': ');
    if (line !== '') lines.push(line);
  }
  return lines;
}

export type KpiBody =
  | { kind: 'value'; figure: string }
  /** A zero differs from a value by its form (grey) and always says why it is zero. */
  | { kind: 'zero'; figure: string; reason: string }
  /** In place of the number: what it is computed from, and under it what is still missing. */
  | { kind: 'unknown'; reason: string; expectedFrom: string };

export function kpiBody(kpi: KpiOut): KpiBody {
  switch (kpi.state) {
    case 'value':
      return {
        kind: 'value',
        figure: kpi.amount !== null ? formatRubles(kpi.amount) : String(kpi.count ?? 0),
      };
    case 'zero':
      return { kind: 'zero', figure: kpi.amount !== null ? formatRubles(0) : '0', reason: kpi.reason };
    case 'unknown':
      return { kind: 'unknown', reason: kpi.reason, expectedFrom: kpi.expected_from };
  }
}
