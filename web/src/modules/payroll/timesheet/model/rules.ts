// The timesheet screen's rules and texts: who may edit and why not, the totals row and its one reason line, the
// mode switch's warning, the lines after building and filling a schedule, closing and reopening.

import { formatHours, sameHours } from '@/shared/hours/format';
import { can } from '@/shared/rbac/permissions';
import { NO_BREAK_SPACE } from '@/shared/text/typography';

import type { EntryMode, FillOut, GenerateOut, GridOut, PeriodOut, TotalsOut } from '../types';

export const EDIT_CODE = 'core.timesheet.edit';
export const CLOSE_CODE = 'core.timesheet.close';
export const REOPEN_CODE = 'core.timesheet.reopen';

export const NO_EDIT_RIGHT = 'Права на ведение табеля у вас нет. Его ведёт табельщик или финансовый отдел.';
export const NO_EDIT_RIGHT_ACTION =
  'Права на ведение табеля у вас нет. Его ведёт табельщик или финансовый отдел — попросите их, либо администратора выдать вам право.';
export const NO_CLOSE_RIGHT = 'Закрывает период финансовый отдел или табельщик. Попросите их.';
export const NO_REOPEN_RIGHT =
  'Переоткрывает администратор. Скопируйте ссылку на этот табель из адресной строки и передайте ему.';
export const BASIS_TOO_SHORT =
  'Основание обязательно: без него в журнале останется отмена без единого слова о том, почему.';
export const NOTHING_TO_APPLY =
  'Из вставленного не ложится ничего. Причины перечислены слева: поправьте кусок в книге и вставьте заново.';
export const GRID_EMPTY =
  'На этом объекте за выбранный месяц никто не назначен. Поставьте людей в разделе «Люди».';
export const EMPLOYEE_LINKED = 'Фамилия и назначение правятся в карточке человека, не в табеле.';
export const POST_LINKED = 'Пост меняется переводом в карточке человека.';

export interface EditState {
  editable: boolean;
  /** Why a cell or the mode switch refuses; null when editable. */
  reason: string | null;
  /** The same for the buttons of the action row, which say who grants the right. */
  actionReason: string | null;
}

/** Editable = the edit right AND the grid's own permission; the grid's reason wins when it gives one. */
export function editState(
  permissions: readonly string[],
  grid: Pick<GridOut, 'can_edit' | 'blocked_reason'>,
): EditState {
  const editable = can(permissions, EDIT_CODE) && grid.can_edit;
  if (editable) return { editable, reason: null, actionReason: null };
  const own = grid.blocked_reason !== null && grid.blocked_reason !== '' ? grid.blocked_reason : null;
  return { editable, reason: own ?? NO_EDIT_RIGHT, actionReason: own ?? NO_EDIT_RIGHT_ACTION };
}

/** "таких нет" rather than "0": the person reads that nothing is lost, not a count to look for. */
function eraseFigure(count: number): string {
  return count === 0 ? 'таких нет' : String(count);
}

export function eraseWarning(target: EntryMode, count: number): string {
  return target === 'month_total'
    ? `Переход на итог за месяц погасит проставленные по дням часы: ${eraseFigure(count)}. Вернуть их будет нечем, график при этом сохранится.`
    : `Переход на посменный режим погасит итоговые цифры за месяц: ${eraseFigure(count)}. Вернуть их будет нечем.`;
}

export function generateLine(
  answer: Pick<GenerateOut, 'created' | 'skipped' | 'rows_without_schedule'>,
): string {
  let line = `Заведено дней по графику: ${String(answer.created)}`;
  if (answer.skipped > 0) line += `, уже было заполнено: ${String(answer.skipped)}`;
  if (answer.rows_without_schedule.length > 0) {
    line += `. График не построен: ${answer.rows_without_schedule.join('; ')} — у поста не задан режим работы`;
  }
  return line;
}

export function fillLine(answer: Pick<FillOut, 'filled'>): string {
  return answer.filled === 0
    ? 'Проставлять было нечего: часы уже стоят везде, где есть график.'
    : `Часы проставлены по графику: ${String(answer.filled)}. Исключения не тронуты.`;
}

export type FigureTone = 'plain' | 'error';

export interface TotalsFigure {
  label: string;
  /** "558 ч", or "—" when unknown. */
  value: string;
  /** A word under the shortfall; null elsewhere. */
  word: string | null;
  tone: FigureTone;
}

const UNKNOWN = '\u2014';

function withUnit(value: string | null, unit: string): string {
  return value === null ? UNKNOWN : `${formatHours(value)}${NO_BREAK_SPACE}${unit}`;
}

function shortfallWord(shortfall: string): { word: string; tone: FigureTone } {
  if (sameHours(shortfall, '0')) return { word: 'закрыт ровно', tone: 'plain' };
  if (shortfall.startsWith('-')) return { word: 'столько часов переработано', tone: 'plain' };
  return { word: 'столько часов не закрыто', tone: 'error' };
}

/** The four figures of the totals row, in order. */
export function totalsFigures(totals: TotalsOut): TotalsFigure[] {
  const shifts = totals.has_any_shift;
  const shortfall = shifts ? totals.shortfall : null;
  const word = shortfall === null ? null : shortfallWord(shortfall);
  return [
    { label: 'Должно быть', value: withUnit(totals.norm, 'ч'), word: null, tone: 'plain' },
    { label: 'Вышло', value: withUnit(shifts ? totals.fact : null, 'ч'), word: null, tone: 'plain' },
    {
      label: 'Недобор',
      value: withUnit(shortfall, 'ч'),
      word: word?.word ?? null,
      tone: word?.tone ?? 'plain',
    },
    {
      label: 'Укомплектованность',
      value: withUnit(shifts ? totals.percent : null, '%'),
      word: null,
      tone: 'plain',
    },
  ];
}

/** One reason line under the whole row, never one under each figure; null when every figure is known. */
export function totalsReason(totals: Pick<TotalsOut, 'norm' | 'has_any_shift'>): string | null {
  const noNorm = totals.norm === null;
  if (noNorm && !totals.has_any_shift) {
    return 'Норматива нет и смен за месяц не отмечено: считать не из чего. Норматив задаётся в карточке объекта, смены проставляет табельщик.';
  }
  if (noNorm) {
    return 'Норматив за месяц не задан: недобор и укомплектованность считать не от чего. Задайте его в карточке объекта.';
  }
  if (!totals.has_any_shift) {
    return 'Смен за месяц не отмечено: вышло, недобор и укомплектованность считать не из чего. Ждём табельщика.';
  }
  return null;
}

function twoDigits(value: number): string {
  return value < 10 ? `0${String(value)}` : String(value);
}

export function closeTitle(period: Pick<PeriodOut, 'year' | 'month'>): string {
  return `Закрыть табель за ${twoDigits(period.month)}.${String(period.year)}?`;
}

export interface CloseOutcome {
  /** "Объект «…», человек в табеле: 13." */
  who: string;
  /** What closing gives, in figures; null when no shift is recorded. */
  figures: string | null;
  /** The warning about an empty month; null when shifts exist. */
  emptyWarning: string | null;
  consequence: string;
}

export const CLOSE_EMPTY_WARNING =
  'За этот месяц не отмечено ни одной смены. Закрытый пустой табель означает, что в расчёт по объекту не попадёт ни один час.';
export const CLOSE_CONSEQUENCE =
  'После закрытия часы этого месяца не правятся ни в табеле, ни через норматив объекта. Переоткрыть может только администратор, и переоткрытие записывается в журнал.';

/** What the close dialog states: the outcome, not a question of certainty. */
export function closeOutcome(grid: Pick<GridOut, 'period' | 'rows'>): CloseOutcome {
  const { totals } = grid.period;
  const who = `Объект «${grid.period.site_name}», человек в табеле: ${String(grid.rows.length)}.`;
  if (!totals.has_any_shift) {
    return { who, figures: null, emptyWarning: CLOSE_EMPTY_WARNING, consequence: CLOSE_CONSEQUENCE };
  }
  let figures = `Вышло ${formatHours(totals.fact)}`;
  if (totals.norm !== null) figures += ` из ${formatHours(totals.norm)}`;
  const short = totals.shortfall;
  if (short !== null && !short.startsWith('-') && !sameHours(short, '0')) {
    figures += `, не хватает ${formatHours(short)}`;
  }
  return { who, figures: `${figures}.`, emptyWarning: null, consequence: CLOSE_CONSEQUENCE };
}

/** The badge of a closed month: "Закрыт", and who closed it when known. */
export function closedBadge(period: Pick<PeriodOut, 'closed_by_name'>): string {
  const by = period.closed_by_name;
  return by === null || by === '' ? 'Закрыт' : `Закрыт · ${by}`;
}

/** The basis as sent, or the refusal when it is too short to say anything. */
export function reopenBasis(typed: string): { basis: string } | { refusal: string } {
  const basis = typed.trim();
  return basis.length < 3 ? { refusal: BASIS_TOO_SHORT } : { basis };
}
