// The contour's sentences built from server figures: the rows caption, the totals' notes, the review strip, the
// result lines of commands, and the close and reopen dialogs. Amounts are the server's kopecks, only formatted
// here; nothing is netted: unsettled money and overpayments are two different jobs and stay two figures.

import { formatKopecks } from '@/shared/money/format';
import { countLabel, type PluralForms } from '@/shared/text/plural';
import { formatDateDMY, parseMoment } from '@/shared/time/format';

import type {
  BulkStateOut,
  ClosePreviewOut,
  CloseOut,
  OfficialGridOut,
  OfficialPeriodOut,
  OfficialRowOut,
  OfficialTotalsOut,
  ReopenOut,
  ReopenPreviewOut,
  ReviewPanelOut,
  RowsLoadedOut,
  SkippedOut,
} from './types';

export const ROW_FORMS: PluralForms = ['строка', 'строки', 'строк'];
export const ROW_DATIVE_FORMS: PluralForms = ['строке', 'строкам', 'строкам'];
export const PEOPLE_FORMS: PluralForms = ['человека', 'человек', 'человек'];
export const TRANCHE_FORMS: PluralForms = ['транш', 'транша', 'траншей'];

const money = formatKopecks;

// ---- result lines -------------------------------------------------------------------------------------------

function skippedItems(skipped: readonly SkippedOut[]): string {
  return skipped.map((item) => `${item.label} — ${item.reason}`).join('; ');
}

/** After a load of rows: what landed and, by name, what did not and why. */
export function loadedLine(answer: Pick<RowsLoadedOut, 'loaded' | 'skipped'>): string {
  const line = `Легло строк: ${answer.loaded}.`;
  if (answer.skipped.length === 0) return line;
  return `${line} Не легло ${answer.skipped.length}: ${skippedItems(answer.skipped)}`;
}

export const NOTHING_PASTED =
  'Из вставленного не ложится ничего. Причины перечислены слева: поправьте кусок в книге и вставьте заново.';

export const NO_STATE_CHOSEN = 'Выберите состояние: без него присваивать нечего.';

export function selectedCaption(n: number): string {
  return `Выделено ${countLabel(n, ROW_FORMS)} · присвоить состояние`;
}

export function bulkStateLine(word: string, answer: Pick<BulkStateOut, 'changed' | 'skipped'>): string {
  const line = `Состояние «${word}» присвоено ${countLabel(answer.changed, ROW_DATIVE_FORMS)}.`;
  if (answer.skipped.length === 0) return line;
  return `${line} Не тронуто ${answer.skipped.length}: ${skippedItems(answer.skipped)}.`;
}

export function createdLine(title: string): string {
  return `Период ${title} заведён и открыт.`;
}

export interface WritsComparison {
  changed: number;
  overpaid: number;
}

/**
 * Applying writ orders, compared row by row with the period as it was before: changed are the rows whose
 * percent differs, overpaid the rows of the result with a negative balance.
 */
export function compareWrits(
  before: readonly Pick<OfficialRowOut, 'id' | 'writ_percent'>[],
  after: readonly Pick<OfficialRowOut, 'id' | 'writ_percent' | 'balance'>[],
): WritsComparison {
  const was = new Map(before.map((row) => [row.id, row.writ_percent]));
  let changed = 0;
  let overpaid = 0;
  for (const row of after) {
    if ((was.get(row.id) ?? null) !== row.writ_percent) changed += 1;
    if (row.balance < 0) overpaid += 1;
  }
  return { changed, overpaid };
}

export function writsLine({ changed, overpaid }: WritsComparison): string {
  const line =
    changed === 0
      ? 'Ничего не изменилось: действующих исполнительных документов нет либо проценты уже стояли.'
      : `Процент проставлен: строк изменилось ${changed}.`;
  return overpaid > 0
    ? `${line} Строк с переплатой ${overpaid} — на них удержание не встаёт, разберите их вручную.`
    : line;
}

// ---- the filter row -----------------------------------------------------------------------------------------

export function rowsCaption(grid: Pick<OfficialGridOut, 'rows_shown' | 'rows_total' | 'period'>): string {
  if (grid.rows_shown !== grid.rows_total) {
    return `Показано ${grid.rows_shown} из ${grid.rows_total}; итоги — по всему периоду, а не по отбору`;
  }
  const { rows_count, carried_in_rows } = grid.period.totals;
  const line = `${countLabel(rows_count, ROW_FORMS)} в периоде`;
  return carried_in_rows > 0 ? `${line}, из них ${carried_in_rows} пришло переносом` : line;
}

export const NO_MATCH_TITLE = 'По этому отбору строк нет';

export function noMatchText(rowsTotal: number): string {
  return `В периоде ${countLabel(rowsTotal, ROW_FORMS)}, но ни одна не подходит под отбор.`;
}

export function emptyPeriodTitle(title: string): string {
  return `В периоде ${title} ещё нет ни одной строки`;
}

// ---- totals -------------------------------------------------------------------------------------------------

export type FigureTone = 'главный' | 'обычный' | 'тревожный' | 'приглушённый';

export interface TotalsFigure {
  label: string;
  value: string;
  note: string;
  tone: FigureTone;
}

/** Five figures for the whole period; the first one large. Unsettled and overpaid are never netted. */
export function totalsFigures(totals: OfficialTotalsOut): TotalsFigure[] {
  const unsettled = countLabel(totals.unsettled_rows, ROW_FORMS);
  return [
    {
      label: 'Всего к выдаче',
      value: money(totals.payable),
      note:
        totals.writ_amount === 0
          ? 'удержаний по исполнительным документам нет'
          : `после удержания ${money(totals.writ_amount)}`,
      tone: 'главный',
    },
    {
      label: 'Выплачено',
      value: money(totals.paid),
      note: 'траншами с проставленной датой',
      tone: 'обычный',
    },
    {
      label: 'Заведено, не выдано',
      value: money(totals.planned),
      note:
        totals.unpaid_tranches === 0
          ? 'незакрытых траншей нет'
          : `${countLabel(totals.unpaid_tranches, TRANCHE_FORMS)}; остаток эта сумма не уменьшает`,
      tone: totals.planned === 0 ? 'приглушённый' : 'обычный',
    },
    {
      label: 'Непогашено',
      value: money(totals.unsettled_total),
      note:
        totals.unsettled_rows === 0
          ? 'все строки погашены полностью'
          : totals.refused_rows > 0
            ? `${unsettled}, по ${totals.refused_rows} отказались переносить — эти деньги останутся здесь`
            : `${unsettled} — эти деньги перенесутся при закрытии`,
      tone: totals.unsettled_rows === 0 ? 'приглушённый' : 'тревожный',
    },
    {
      label: 'Переплата',
      value: money(totals.overpaid_total),
      note:
        totals.overpaid_rows === 0
          ? 'переплат нет'
          : `${countLabel(totals.overpaid_rows, ROW_FORMS)} — выдали больше начисленного, переносом это не является`,
      tone: totals.overpaid_rows === 0 ? 'приглушённый' : 'тревожный',
    },
  ];
}

// ---- the review strip ---------------------------------------------------------------------------------------

export interface ReviewStrip {
  tone: 'success' | 'warning';
  lines: string[];
  /** "Разобрать" is offered. */
  review: boolean;
}

/** Only unpaid tranches block closing; carry-overs, overpayments and refusals are ordinary monthly events. */
export function reviewStrip(review: ReviewPanelOut): ReviewStrip {
  if (review.nothing_to_check) {
    return {
      tone: 'success',
      lines: [
        'Закрывать можно: ни непроведённых траншей, ни переплат, ни отказов от переноса, ни строк без реквизитов.',
      ],
      review: false,
    };
  }
  if (review.unpaid_tranches > 0) {
    return {
      tone: 'warning',
      lines: [
        `Закрытию мешает: ${countLabel(review.unpaid_tranches, TRANCHE_FORMS)} не проведено на ${money(review.unpaid_total)}.`,
      ],
      review: true,
    };
  }
  return {
    tone: 'success',
    lines: ['Закрывать можно.', `Стоит посмотреть: ${review.summary}.`],
    review: true,
  };
}

// ---- closing ------------------------------------------------------------------------------------------------

export const NO_CLOSE_RIGHT =
  'Закрывает период финансовый отдел или администратор. Скопируйте ссылку на этот период и передайте им.';
export const CLOSE_PREVIEW_LOADING = 'Считаем, что перенесётся. Это занимает мгновение.';
export const CLOSE_BLOCKED = 'Закрыть пока нельзя, вот почему:';
export const CLOSE_BLOCKED_WHY =
  'Заведённый транш в закрытом периоде провести будет нечем — сторож базы не даст, и деньги повиснут заведёнными навсегда.';
export const CLOSE_CONSEQUENCE =
  'После закрытия транши в этом периоде не заводятся и не проводятся. Переоткрыть может только администратор, и переоткрытие пишется в журнал.';
export const CLOSED_CARRIED_NOTE =
  'В новом периоде эти деньги стоят отдельными строками без процента по исполнительному документу: удержание уже применили там, где деньги начислялись.';

export function closeTitle(title: string): string {
  return `Закрыть период ${title}?`;
}

export interface CloseFigures {
  rows: string;
  carry: string;
  refused: string | null;
  /** In the warning colour. */
  overpaid: string | null;
}

export function closeFigures(preview: ClosePreviewOut): CloseFigures {
  return {
    rows: `Строк в периоде ${preview.rows_total}, погашено полностью ${preview.settled_rows}.`,
    carry: `Перенесётся ${money(preview.carry_total)} по ${countLabel(preview.carry_rows, ROW_DATIVE_FORMS)} на ${countLabel(preview.carry_people, PEOPLE_FORMS)} в период ${preview.next_period_title}.`,
    refused:
      preview.refused_rows > 0
        ? `Отказов от переноса ${preview.refused_rows} на ${money(preview.refused_total)} — эти деньги в новый период не уйдут.`
        : null,
    overpaid:
      preview.overpaid_rows > 0
        ? `Переплат ${preview.overpaid_rows} на ${money(preview.overpaid_total)} — они не переносятся, их разбирают вручную.`
        : null,
  };
}

export function closedOutcome(answer: CloseOut): string {
  return `Период закрыт. Перенесено ${money(answer.carried_total)} по ${countLabel(answer.carried_rows, ROW_DATIVE_FORMS)} на ${countLabel(answer.carried_people, PEOPLE_FORMS)} в период ${answer.next_period_title}.`;
}

export function goToPeriodLabel(title: string): string {
  return `Перейти в период ${title}`;
}

// ---- reopening ----------------------------------------------------------------------------------------------

export const NO_REOPEN_RIGHT =
  'Переоткрывает администратор. Скопируйте ссылку на этот период из адресной строки и передайте ему вместе с причиной.';
export const REOPEN_PREVIEW_FAILED = 'Не удалось выяснить, что вернётся при переоткрытии.';
export const REOPEN_UNKNOWN =
  'Пока это неизвестно, переоткрывать нельзя: откат тронул бы деньги, о которых мы сейчас ничего не знаем. Обновите экран и попробуйте снова.';
export const REOPEN_PREVIEW_LOADING = 'Считаем, что вернётся. Это занимает мгновение.';
export const REOPEN_BLOCKED = 'Переоткрыть нельзя, вот почему:';
export const REOPEN_BLOCKED_FIX =
  'Если суммы всё-таки неверны, снимите их сторно в том периоде, куда они перенеслись, — с основанием, как любую денежную запись.';
export const REOPEN_HOW =
  'Откат идёт сторно, а не удалением: транш переноса гасится обратной записью, строка переноса в следующем периоде обнуляется и получает пометку с вашим основанием.';
export const REOPEN_BASIS_PLACEHOLDER = 'ошиблись в сумме по двум людям, правим до сдачи ведомости';
export const REOPEN_BASIS_SHORT =
  'Основание обязательно: без него в журнале останется откат переноса без единого слова о том, почему.';

export function reopenTitle(title: string): string {
  return `Переоткрыть период ${title}?`;
}

/** Null when no carried row was paid from. */
export function reopenPaidLine(preview: ReopenPreviewOut): string | null {
  if (preview.paid_rows === 0 && preview.paid_people.length === 0) return null;
  return `По перенесённым строкам уже выплачивали: ${preview.paid_people.join(', ')} — всего ${money(preview.paid_total)}. Выданные деньги не откатываются ничем, а молчаливый откат превратил бы выплату в фантом.`;
}

export function reopenReturns(preview: ReopenPreviewOut): string {
  return `Вернётся ${money(preview.carried_total)} по ${countLabel(preview.carried_rows, ROW_DATIVE_FORMS)}.`;
}

export function reopenReport(answer: ReopenOut): string {
  return `Период вернулся в работу. Отменено переносом ${money(answer.reverted_total)} по ${countLabel(answer.reverted_rows, ROW_DATIVE_FORMS)} в следующем периоде.`;
}

/** The basis as sent, or the refusal: at least three characters after trimming. */
export function reopenBasis(typed: string): { basis: string } | { refusal: string } {
  const basis = typed.trim();
  return basis.length < 3 ? { refusal: REOPEN_BASIS_SHORT } : { basis };
}

/** "Закрыт · Смирнова Анна · 15.09.2026"; who and when only when known. */
export function closedBadge(period: Pick<OfficialPeriodOut, 'closed_by_name' | 'closed_at'>): string {
  let badge = 'Закрыт';
  if (period.closed_by_name !== null && period.closed_by_name !== '') badge += ` · ${period.closed_by_name}`;
  const at = parseMoment(period.closed_at);
  if (at !== null) badge += ` · ${formatDateDMY(at)}`;
  return badge;
}
