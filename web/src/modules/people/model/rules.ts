// Pure rules the people screens share: local calendar dates, live assignments and expired documents, the
// duplicate notice, the registry composition and view switcher figures, the batch result sentence, and the
// wording of tariffs and status history. No arithmetic on money happens here: amounts and rates come from the
// server and are only put into words.

import type { ListResponse } from '@/shared/api/wire';
import { formatHours } from '@/shared/hours/format';
import { formatRubles } from '@/shared/money/format';
import { EMPLOYEE_STATUSES, PERSON_FORMS, statusTitle } from '@/shared/people/dictionaries';
import type {
  AssignmentOut,
  BulkResult,
  DocumentOut,
  DuplicateReport,
  EmployeeOut,
  EmployeeStatus,
  EmploymentView,
  PeopleView,
  StatusHistoryOut,
} from '@/shared/people/types';
import { compareRussian } from '@/shared/text/collate';
import { countLabel, type PluralForms } from '@/shared/text/plural';
import { formatDateDMY, formatDateOnly, formatTimeHM, parseMoment } from '@/shared/time/format';

import { sameView, viewSlug } from './route';

export const DOCUMENT_FORMS: PluralForms = ['документ', 'документа', 'документов'];
export const ASSIGNMENT_FORMS: PluralForms = ['назначение', 'назначения', 'назначений'];
export const STATUS_CHANGE_FORMS: PluralForms = ['смена статуса', 'смены статуса', 'смен статуса'];
export const ROW_FORMS: PluralForms = ['строка', 'строки', 'строк'];

// ---- Dates --------------------------------------------------------------------------------------------------

/** An assignment is live while it has no last day, or its last day is today or later (compared as text). */
export function isAssignmentLive(assignment: Pick<AssignmentOut, 'date_to'>, today: string): boolean {
  return assignment.date_to === null || assignment.date_to >= today;
}

/** A document expiring today is still in force; one that expired yesterday is not. */
export function isDocumentExpired(document: Pick<DocumentOut, 'expires_at'>, today: string): boolean {
  return document.expires_at !== null && document.expires_at !== '' && document.expires_at < today;
}

/**
 * Whether the answer holds the key at all. A field the role may not see is missing (no row on screen); a null
 * is a field that is empty (a row with its wording for emptiness).
 */
export function hasField<T extends object>(record: T, key: keyof T): boolean {
  return Object.prototype.hasOwnProperty.call(record, key);
}

// ---- Duplicates ---------------------------------------------------------------------------------------------

/** The card's closing note under the duplicate notice. */
export const DUPLICATE_CARD_NOTE =
  'Карточка уже создана — это предупреждение, а не отказ. Если это тот же человек, перенесите данные в найденную карточку и уволите лишнюю; если однофамилец, ничего делать не нужно.';

/** The notice's heading, or null when there is nothing to show (nothing found, or no hits in the report). */
export function duplicateNoticeHeading(report: DuplicateReport | null | undefined): string | null {
  const hits = report?.hits ?? [];
  if (report?.found !== true || hits.length === 0) return null;
  return hits.length === 1 ? 'Похоже, такой человек уже заведён' : `Похожих карточек найдено: ${hits.length}`;
}

/** What follows the found person's name. */
export function duplicateMatchText(matchedBy: 'phone' | 'document'): string {
  return matchedBy === 'phone' ? ' — совпало по телефону' : ' — совпало по паспорту';
}

// ---- Registry -----------------------------------------------------------------------------------------------

/**
 * The rows a view shows. The view of people without a type asks the unfiltered selection and keeps the untyped
 * rows here; every other view shows the server's rows as they came.
 */
export function rowsOfView(view: PeopleView, rows: readonly EmployeeOut[]): readonly EmployeeOut[] {
  if (view.kind === 'employment' && view.typeId === null) {
    return rows.filter((row) => row.employment_type_id === null);
  }
  return rows;
}

/**
 * The count in the list's caption: the server's `total`, except in the view without a type, where it is the
 * views answer's count for that slice (null while unknown).
 */
export function captionCount(
  view: PeopleView,
  list: ListResponse<EmployeeOut> | undefined,
  views: ListResponse<EmploymentView> | undefined,
): number | null {
  if (view.kind === 'employment' && view.typeId === null) {
    const item = views?.items.find((v) => v.employment_type_id === null);
    return item === undefined ? null : item.count;
  }
  return list === undefined ? null : list.total;
}

/** "Показаны первые 280 из 281. …" when fewer rows came than the selection holds; else null. */
export function partialListHint(shown: number, total: number): string | null {
  if (shown >= total) return null;
  return `Показаны первые ${shown} из ${total}. Сузьте отбор — иначе человек, которого вы ищете, может остаться за пределами страницы.`;
}

export interface CompositionRow {
  status: EmployeeStatus;
  title: string;
  count: number;
}

export interface Composition {
  rows: CompositionRow[];
  /** The largest count, at least 1: each bar's length is its count relative to this. */
  largest: number;
  /** People counted. */
  count: number;
}

/**
 * Who is in the registry by status, counted on the client, or null when that would not be the truth: a count
 * over part of a selection would be passed off as a total, and an empty column is better than a false one. It
 * is shown only when every row of the selection is on hand (and there is at least one). In the view without a
 * type the composition is over the rows the list shows (`complete` then says whether the list came whole).
 */
export function registryComposition(rows: readonly EmployeeOut[], complete: boolean): Composition | null {
  if (!complete || rows.length === 0) return null;
  const counts = new Map<string, number>();
  for (const row of rows) counts.set(row.status, (counts.get(row.status) ?? 0) + 1);
  const out: CompositionRow[] = [];
  for (const status of EMPLOYEE_STATUSES) {
    const count = counts.get(status) ?? 0;
    if (count > 0) out.push({ status, title: statusTitle(status), count });
  }
  return { rows: out, largest: Math.max(1, ...out.map((row) => row.count)), count: rows.length };
}

/** Whether the list holds the whole selection: rows equal to `total`. */
export function listIsComplete(list: ListResponse<EmployeeOut> | undefined): boolean {
  return list !== undefined && list.items.length === list.total;
}

export function compositionHeading(narrowed: boolean): string {
  return narrowed ? 'Кто в выборке' : 'Кто в реестре';
}

/** The line under the heading; "Считаем…" while the count is unknown. */
export function compositionSubtitle(count: number | null): string {
  const counted = count === null ? 'Считаем…' : countLabel(count, PERSON_FORMS);
  return `${counted} · нажмите состояние, чтобы оставить в списке только их`;
}

export interface SwitcherItem {
  view: PeopleView;
  slug: string;
  title: string;
  /** Null for an extra item the answer does not hold. */
  count: number | null;
}

export interface ViewSwitcher {
  /** Hidden when no slice is smaller than the registry and the current view is among the items. */
  visible: boolean;
  items: SwitcherItem[];
}

/**
 * The view switcher's items: "Все" with the registry total, then the server's slices in its order, then an
 * extra item for a view the address names but the answer does not hold ("Без типа" or "Выбранный срез"), so
 * a link to a deleted type still shows which slice is open.
 */
export function viewSwitcher(views: ListResponse<EmploymentView>, current: PeopleView): ViewSwitcher {
  const all: PeopleView = { kind: 'all' };
  const items: SwitcherItem[] = [{ view: all, slug: viewSlug(all), title: 'Все', count: views.total }];
  for (const v of views.items) {
    const view: PeopleView = { kind: 'employment', typeId: v.employment_type_id };
    items.push({ view, slug: viewSlug(view), title: v.title, count: v.count });
  }
  const held = items.some((item) => sameView(item.view, current));
  if (!held) {
    const title = current.kind === 'employment' && current.typeId === null ? 'Без типа' : 'Выбранный срез';
    items.push({ view: current, slug: viewSlug(current), title, count: null });
  }
  const narrowing = views.items.some((v) => v.count < views.total);
  return { visible: narrowing || !held, items };
}

/**
 * Regions for the region filter: those of active sites, empty ones dropped, each once, in Russian order.
 */
export function regionsOfSites(sites: readonly { region?: string | null; is_active?: boolean }[]): string[] {
  const regions = new Set<string>();
  for (const site of sites) {
    const region = site.region?.trim();
    if (site.is_active !== false && region !== undefined && region !== '') regions.add(region);
  }
  return [...regions].sort(compareRussian);
}

export interface ResultWords {
  text: string;
  /** A success note, or a warning when rows were skipped. */
  tone: 'success' | 'warning';
}

/**
 * The batch status result in words. Rows the caller cannot reach and fired people are told apart: the first
 * are a matter of whose sites they are, the second of a firing that no status undoes.
 */
export function resultWords(result: BulkResult): ResultWords {
  const first =
    result.updated === 0
      ? 'Статус не сменился ни у кого'
      : `Статус сменён у ${countLabel(result.updated, PERSON_FORMS)}`;
  const fired = result.skipped_fired ?? 0;
  const sentences = [`${first}.`];
  if (result.skipped > 0) {
    sentences.push(
      `Пропущено ${countLabel(result.skipped, ROW_FORMS)}: они вне вашей области видимости, менять их статус может тот, кому эти объекты назначены.`,
    );
  }
  if (fired > 0) {
    sentences.push(
      `Не тронуты уволенные — ${countLabel(fired, PERSON_FORMS)}: увольнение сменой статуса не отменяется, вернувшегося на работу заводят новой карточкой.`,
    );
  }
  return { text: sentences.join(' '), tone: sentences.length > 1 ? 'warning' : 'success' };
}

// ---- Card ---------------------------------------------------------------------------------------------------

/** "уволен 15.08.2026; история и долги сохранены". */
export function firedNote(firedAt: string | null): string {
  return `уволен ${formatDateOnly(firedAt)}; история и долги сохранены`;
}

/** The firing reason is required; the message when it is blank, else null. */
export function fireReasonProblem(reason: string): string | null {
  return reason.trim() === ''
    ? 'Причина обязательна: без неё запись об увольнении не сохранится, а через полгода никто не вспомнит, почему человек ушёл.'
    : null;
}

/** "…1234", or the wording for a document without a number. */
export function documentNumberText(document: Pick<DocumentOut, 'number_last4'>): string {
  return document.number_last4 === null || document.number_last4 === ''
    ? 'номер не заведён: сверить документ глазами не по чему'
    : `…${document.number_last4}`;
}

export function assignmentBadge(
  assignment: Pick<AssignmentOut, 'date_to'>,
  today: string,
): { text: 'действует' | 'закрыто'; color: 'green' | 'gray' } {
  return isAssignmentLive(assignment, today)
    ? { text: 'действует', color: 'green' }
    : { text: 'закрыто', color: 'gray' };
}

/** "{site} · {post}". */
export function assignmentTitle(assignment: Pick<AssignmentOut, 'site_name' | 'post_name'>): string {
  return `${assignment.site_name} · ${assignment.post_name}`;
}

/** "с 01.08.2026, без даты окончания" or "01.08.2026 — 31.08.2026". */
export function assignmentPeriod(assignment: Pick<AssignmentOut, 'date_from' | 'date_to'>): string {
  return assignment.date_to === null
    ? `с ${formatDateOnly(assignment.date_from)}, без даты окончания`
    : `${formatDateOnly(assignment.date_from)} — ${formatDateOnly(assignment.date_to)}`;
}

/** Where the rate comes from, in words. Amounts the role may not see print as "—". */
export function tariffSource(
  assignment: Pick<AssignmentOut, 'rate_mode' | 'period_amount' | 'norm_hours' | 'target_amount'>,
): string {
  switch (assignment.rate_mode) {
    case 'by_period':
      return `${formatRubles(assignment.period_amount)} за период при норме ${formatHours(assignment.norm_hours)} часов`;
    case 'by_target':
      return `целевая сумма ${formatRubles(assignment.target_amount)}`;
    case 'direct':
      return 'ставка задана напрямую: объект с фиксированной ставкой';
  }
}

/** First line of a status history entry. */
export function historyTransition(entry: Pick<StatusHistoryOut, 'status_from' | 'status_to'>): string {
  return entry.status_from === null
    ? `Заведён со статусом «${statusTitle(entry.status_to)}»`
    : `«${statusTitle(entry.status_from)}» → «${statusTitle(entry.status_to)}»`;
}

/** Second line: when (local time) and by whom. */
export function historyWhenAndWho(entry: Pick<StatusHistoryOut, 'changed_at' | 'changed_by'>): string {
  const moment = parseMoment(entry.changed_at);
  const when = moment === null ? 'время не записано' : `${formatDateDMY(moment)}, ${formatTimeHM(moment)}`;
  const who = entry.changed_by === null ? 'изменено системой' : 'изменил сотрудник системы';
  return `${when} · ${who}`;
}

/** Third line: the basis, or what to do without one. */
export function historyBasis(entry: Pick<StatusHistoryOut, 'basis'>): string {
  const basis = entry.basis?.trim() ?? '';
  return basis === '' ? 'основание не указано — спросить у того, кто менял' : `основание: ${basis}`;
}
