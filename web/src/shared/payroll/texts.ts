// The pay sheets' sentences and small rules built from server figures: the status words, the linked official
// period, the registry's heading and rows, the period overview with its sums and strips, the life-cycle bar's
// state words and its one next step, the return-to-work check, and the result of marking a whole sheet paid.
//
// The sums here are display sums of the server's kopecks over the listed sheets; nothing is computed that the
// server computes (no official period's bounds, no cascade), and every sum stays whole kopecks.

import { toKopecks, type Kopecks } from '@/shared/api/wire';
import { formatKopecks } from '@/shared/money/format';
import { can } from '@/shared/rbac/permissions';
import { countLabel, type PluralForms } from '@/shared/text/plural';
import { NO_BREAK_SPACE } from '@/shared/text/typography';
import { formatPeriodTitle, type Period } from '@/shared/time/period';

import type { LifecycleIn, PayrollOut, SheetKind, SheetStatus } from './types';

export const SHEET_FORMS: PluralForms = ['ведомость', 'ведомости', 'ведомостей'];
export const PERSON_FORMS: PluralForms = ['человек', 'человека', 'человек'];

/** The administrative sheet's title where a site name would stand. */
export const ADMINISTRATIVE_TITLE = 'Аппарат управления';

// ---- status words -------------------------------------------------------------------------------------------

/** Used for the status filter until the first sheet has been opened; afterwards the server's `status_options`. */
export const DEFAULT_STATUS_WORDS: Readonly<Record<SheetStatus, string>> = {
  draft: 'Черновик',
  review: 'На согласовании',
  approved: 'Утверждена',
  paid: 'Выплачена',
  closed: 'Закрыта',
};

/** The words of the "Состояние" filter: the server's once a sheet has been opened, else the defaults. */
export function statusFilterWords(
  serverOptions: Readonly<Record<string, string>> | undefined,
): Readonly<Record<string, string>> {
  return serverOptions !== undefined && Object.keys(serverOptions).length > 0
    ? serverOptions
    : DEFAULT_STATUS_WORDS;
}

/** A sheet's status word: the server's title, else the default word, else the code as it is. */
export function statusWord(sheet: Pick<PayrollOut, 'status' | 'status_title'>): string {
  if (sheet.status_title.trim() !== '') return sheet.status_title;
  return (DEFAULT_STATUS_WORDS as Readonly<Record<string, string>>)[sheet.status] ?? sheet.status;
}

// ---- linked official period -------------------------------------------------------------------------------------

/** The part of an official period the field reads. */
export interface LinkablePeriod {
  id: string;
  title: string;
  payroll_year: number;
  payroll_month: number;
}

export interface LinkedPeriodInput {
  /** The person holds "core.official.view"; without it the list is never asked. */
  allowed: boolean;
  /** The periods list failed to load. */
  failed: boolean;
  /** The periods list has not arrived yet. */
  loading: boolean;
  periods: readonly LinkablePeriod[] | undefined;
  month: Period;
  /** The open sheet; null when none is open. */
  sheet: Pick<PayrollOut, 'official_period_id' | 'can_edit'> | null;
}

export interface LinkedPeriodText {
  text: string;
  tooltip: string;
  /** The text names the sheet's own linked period. */
  linked: boolean;
}

function shown(text: string, tooltip: string, linked = false): LinkedPeriodText {
  return { text, tooltip, linked };
}

/**
 * The "Связанный период" field. A period of the same month that the sheet is NOT linked to is never shown as
 * linked: the zeros of the official columns would then read as "nothing paid officially", while the official
 * part was simply not subtracted. The bounds of a period are the server's (its offset is a server setting).
 */
export function linkedPeriod(input: LinkedPeriodInput): LinkedPeriodText {
  if (input.failed) {
    return shown('не приехал', 'официальный контур не ответил; откройте его в соседнем представлении');
  }
  if (!input.allowed) {
    return shown(
      'вам не показывается',
      'официальную часть видят финансовый отдел, руководство и администратор',
    );
  }
  if (input.loading || input.periods === undefined) {
    return shown('считаем…', 'границы задаёт официальный контур, а не месяц ведомости');
  }
  const linkedId = input.sheet?.official_period_id ?? '';
  const own = linkedId === '' ? undefined : input.periods.find((period) => period.id === linkedId);
  if (own !== undefined) return shown(own.title, 'задаётся настройкой', true);
  const ofMonth = input.periods.some(
    (period) => period.payroll_year === input.month.year && period.payroll_month === input.month.month,
  );
  if (ofMonth) {
    return shown(
      'не связана',
      input.sheet?.can_edit === false
        ? 'ведомость утвердили до открытия периода: официальная часть в неё не вошла'
        : 'официальная часть не подставляется; пересчитайте ведомость',
    );
  }
  return shown('периода нет', 'за этот месяц его ещё не завели');
}

// ---- registry -----------------------------------------------------------------------------------------------------

/** Listed sheets all share one status: its word; else null. */
function commonStatus(sheets: readonly PayrollOut[]): string | null {
  const first = sheets[0];
  if (first === undefined) return null;
  return sheets.every((sheet) => sheet.status === first.status) ? statusWord(first) : null;
}

/** Rows carry a status badge only when the statuses differ within the list. */
export function showsBadges(sheets: readonly PayrollOut[]): boolean {
  return sheets.length > 0 && commonStatus(sheets) === null;
}

/**
 * The registry column's heading. While the first answer loads over an empty list, no count: a zero over
 * skeletons reads as an answer.
 */
export function registryHeading(sheets: readonly PayrollOut[], firstLoading: boolean): string {
  if (firstLoading && sheets.length === 0) return 'Ведомости';
  const common = commonStatus(sheets);
  const count = countLabel(sheets.length, SHEET_FORMS);
  return common === null ? count : `${count} · все «${common}»`;
}

/** Administrative sheets first (none for kind "site"), then site sheets in the server's order. */
export function registryRows(sheets: readonly PayrollOut[], kind: SheetKind | ''): PayrollOut[] {
  const administrative = kind === 'site' ? [] : sheets.filter((sheet) => sheet.is_administrative);
  return [...administrative, ...sheets.filter((sheet) => !sheet.is_administrative)];
}

/** The site's name, or "Аппарат управления" for the administrative sheet. */
export function sheetTitle(sheet: Pick<PayrollOut, 'site_name' | 'is_administrative'>): string {
  return sheet.is_administrative || sheet.site_name === null || sheet.site_name === ''
    ? ADMINISTRATIVE_TITLE
    : sheet.site_name;
}

/** Not calculated yet: both server totals are 0 (the amounts are placeholders, not zeros to pay). */
export function notCalculated(sheet: Pick<PayrollOut, 'totals'>): boolean {
  return sheet.totals.accrued === 0 && sheet.totals.total_payout === 0;
}

/** "12 человек · 1 284 300,00", or "… · ещё не считали". */
export function registrySubtitle(sheet: Pick<PayrollOut, 'totals'>): string {
  const people = countLabel(sheet.totals.employees_count, PERSON_FORMS);
  return `${people} · ${notCalculated(sheet) ? 'ещё не считали' : formatKopecks(sheet.totals.total_payout)}`;
}

export type BadgeTone = 'neutral' | 'success';

/** Grey for a draft, green otherwise. */
export function statusBadgeTone(status: string): BadgeTone {
  return status === 'draft' ? 'neutral' : 'success';
}

function hasNumber(sheet: Pick<PayrollOut, 'number'>): boolean {
  return sheet.number !== null && sheet.number.trim() !== '';
}

/** "{site} · {status word}" plus " · № {number}": the toolbar's title while the registry is collapsed. */
export function collapsedTitle(sheet: PayrollOut): string {
  const title = `${sheetTitle(sheet)} · ${statusWord(sheet)}`;
  return hasNumber(sheet) ? `${title} · № ${sheet.number ?? ''}` : title;
}

// ---- period overview ----------------------------------------------------------------------------------------------

export interface OverviewSums {
  sheets: number;
  people: number;
  accrued: Kopecks;
  toPay: Kopecks;
  /** Accrued − to pay: the official part, advances and deductions as one term; negative when payouts exceed. */
  subtracted: Kopecks;
  /** Sheets with a non-zero accrued or total. */
  calculated: number;
}

/** Display sums over the listed sheets of the server's figures. */
export function overviewSums(sheets: readonly PayrollOut[]): OverviewSums {
  let people = 0;
  let accrued = 0;
  let toPay = 0;
  let calculated = 0;
  for (const sheet of sheets) {
    people += sheet.totals.employees_count;
    accrued += sheet.totals.accrued;
    toPay += sheet.totals.total_payout;
    if (!notCalculated(sheet)) calculated += 1;
  }
  return {
    sheets: sheets.length,
    people,
    // Sums of safe integers can leave the safe range; that is a broken answer, not a figure to show.
    accrued: toKopecks(accrued),
    toPay: toKopecks(toPay),
    subtracted: toKopecks(accrued - toPay),
    calculated,
  };
}

/** "За август 2026 ведомостей ещё нет". */
export function emptyOverviewTitle(month: Period): string {
  return `За ${formatPeriodTitle(month).toLowerCase()} ведомостей ещё нет`;
}

export const EMPTY_OVERVIEW_TEXT =
  'Ведомости на месяц заводятся сразу по всем действующим объектам: программа возьмёт шаблон каждого объекта и соберёт строки по назначениям. Перед записью мастер покажет, что получится.';

/** "Август 2026: 64 ведомости". */
export function overviewHeading(month: Period, sheets: number): string {
  return `${formatPeriodTitle(month)}: ${countLabel(sheets, SHEET_FORMS)}`;
}

export function overviewPeopleLine(people: number): string {
  return `Строк по людям во всех ведомостях месяца: ${people}. Это не штат: человек, работавший на двух объектах, посчитан дважды — у него два независимых расчёта. Чтобы увидеть строки, выберите ведомость слева.`;
}

export const OVERVIEW_SUMS_TITLE = 'Сколько по месяцу всего';

export interface OverviewFigure {
  label: string;
  value: string;
  /** Null: no note (nothing is calculated yet). */
  note: string | null;
  muted: boolean;
  /** The one large figure. */
  large: boolean;
}

const NOT_COUNTED_YET = 'ещё не считали';

/** The three figures of "Сколько по месяцу всего". */
export function overviewFigures(sums: OverviewSums): OverviewFigure[] {
  const none = sums.calculated === 0;
  const figure = (label: string, amount: number, note: string, large = false): OverviewFigure =>
    none
      ? { label, value: NOT_COUNTED_YET, note: null, muted: true, large }
      : { label, value: formatKopecks(amount), note, muted: false, large };
  return [
    figure('Начислено по периоду', sums.accrued, 'по тарифным строкам всех ведомостей месяца'),
    figure(
      // A ticket compensation can make the difference negative: then it is an extra payment, shown positive.
      sums.subtracted >= 0 ? '\u2212 Официальная часть и удержания' : '+ Доплаты',
      Math.abs(sums.subtracted),
      'из чего сложилось — во вкладке «Сводка»',
    ),
    figure('= Всего к выплате', sums.toPay, 'после каскада удержаний', true),
  ];
}

/** The information strip while not every listed sheet is calculated; null when all are (or none is listed). */
export function uncalculatedStrip(sums: Pick<OverviewSums, 'sheets' | 'calculated'>): string | null {
  const n = sums.sheets;
  const k = sums.calculated;
  if (n === 0 || k >= n) return null;
  if (n === 1) return 'Ведомость ещё не посчитана. Откройте её и нажмите «Пересчитать».';
  if (k === 0) {
    return `Ни одна из ${n}${NO_BREAK_SPACE}ведомостей ещё не посчитана. Чтобы появились числа, откройте ведомость и нажмите «Пересчитать».`;
  }
  return `Посчитано ${k} из ${n}${NO_BREAK_SPACE}ведомостей. Чтобы появились числа по остальным, откройте ведомость и нажмите «Пересчитать».`;
}

export const BY_STATUS_TITLE = 'По состояниям';

export interface StatusCount {
  status: string;
  word: string;
  count: number;
}

/** Each status word with its count, in order of first appearance; null when there is one status or none. */
export function statusCounts(sheets: readonly PayrollOut[]): StatusCount[] | null {
  const counts = new Map<string, StatusCount>();
  for (const sheet of sheets) {
    const entry = counts.get(sheet.status);
    if (entry === undefined)
      counts.set(sheet.status, { status: sheet.status, word: statusWord(sheet), count: 1 });
    else entry.count += 1;
  }
  return counts.size > 1 ? [...counts.values()] : null;
}

// ---- life-cycle bar -------------------------------------------------------------------------------------------------

/** The state in words on the left of the bar. */
export function stateWords(
  sheet: Pick<PayrollOut, 'status' | 'status_title' | 'number' | 'second_approved_at'>,
): string {
  const numbered = (word: string) => (hasNumber(sheet) ? `${word}, № ${sheet.number ?? ''}` : word);
  switch (sheet.status) {
    case 'paid':
      return numbered('Выплачена');
    case 'approved':
      return numbered('Утверждена');
    case 'closed':
      return numbered('Закрыта');
    case 'review':
      return (sheet.second_approved_at ?? '') !== '' ? 'Согласована, ждёт утверждения' : 'На согласовании';
    case 'draft':
      return 'Черновик';
    default:
      return statusWord(sheet);
  }
}

export type StepAction = 'submit' | 'second_approve' | 'approve' | 'mark_paid';

export interface NextStep {
  action: StepAction;
  caption: string;
  /** The line under the state: the explanation, or who does it when the right is missing. */
  line: string;
  permission: string;
  /** Who holds the right, in words. */
  who: string;
  allowed: boolean;
  /** What a press says without the right; null when allowed. The button is never disabled. */
  refusal: string | null;
  /** What the step sends. */
  body: LifecycleIn;
}

export function whoDoesIt(who: string): string {
  return `Это делает ${who}.`;
}

export function noRightRefusal(who: string): string {
  return `Нет права на это действие: его выполняет ${who}.`;
}

interface StepDef {
  action: StepAction;
  caption: string;
  explanation: string;
  permission: string;
  who: string;
  body: LifecycleIn;
}

function stepOf(
  sheet: Pick<PayrollOut, 'status' | 'second_approved_at' | 'version' | 'totals'>,
): StepDef | null {
  const total = formatKopecks(sheet.totals.total_payout);
  switch (sheet.status) {
    case 'draft':
      return {
        action: 'submit',
        caption: 'Отправить на согласование',
        explanation: 'Пересчитаем и проверим перед отправкой.',
        permission: 'core.payroll.submit',
        who: 'финансовый отдел',
        body: { version: sheet.version },
      };
    case 'review':
      return (sheet.second_approved_at ?? '') === ''
        ? {
            action: 'second_approve',
            caption: 'Согласовать',
            explanation: 'Второй уровень: премии и изменения тарифов.',
            permission: 'core.payroll.second_approve',
            who: 'операционное руководство',
            body: { version: sheet.version },
          }
        : {
            action: 'approve',
            caption: `Утвердить: ${sheet.totals.employees_count}${NO_BREAK_SPACE}чел., ${total}`,
            explanation: 'Суммы зафиксируются, долги спишутся на удержанное.',
            permission: 'core.payroll.approve',
            who: 'руководство',
            // The total the person sees: a changed total stops the approval instead of approving another sum.
            body: { expected_total_payout: sheet.totals.total_payout },
          };
    case 'approved':
      return {
        action: 'mark_paid',
        caption: `Отметить выплату: ${total}`,
        explanation: 'По каждому человеку встанет дата и автор отметки.',
        permission: 'core.payroll.mark_paid',
        who: 'финансовый отдел',
        body: { version: sheet.version },
      };
    default:
      // `paid` and `closed` offer nothing; an unknown state offers nothing rather than a guess.
      return null;
  }
}

/** The one next step the state decides, or null when there is none. */
export function nextStep(
  sheet: Pick<PayrollOut, 'status' | 'second_approved_at' | 'version' | 'totals'>,
  permissions: readonly string[],
): NextStep | null {
  const step = stepOf(sheet);
  if (step === null) return null;
  const allowed = can(permissions, step.permission);
  return {
    action: step.action,
    caption: step.caption,
    line: allowed ? step.explanation : whoDoesIt(step.who),
    permission: step.permission,
    who: step.who,
    allowed,
    refusal: allowed ? null : noRightRefusal(step.who),
    body: step.body,
  };
}

export const STEP_RUNNING = 'Записываем…';

/** A press while a pay-sheet edit is still travelling (mutation key "payroll"). */
export const EDIT_IN_FLIGHT = 'Одна правка ещё не записана. Подождите пару секунд и повторите.';

// ---- return to work ---------------------------------------------------------------------------------------------

export const RETURN_PERMISSION = 'core.payroll.reverse_approval';

export const RETURN_TEXTS = {
  button: 'Вернуть в работу',
  running: 'Возвращаем…',
  title: 'Что именно оказалось неверно?',
  text: 'Возврат отменит погашения долгов и перенос неудержанного аванса. Причина останется в журнале.',
  field: 'Причина',
  placeholder: 'Например: часы пришли из табеля с опозданием',
  cancel: 'Отмена',
  short: 'Напишите причину словами: не меньше десяти знаков.',
} as const;

/** The server's own minimum, counted after trimming. */
export const RETURN_BASIS_MIN = 10;

/** Offered in state `approved` to holders of the right. */
export function offersReturn(status: string, permissions: readonly string[]): boolean {
  return status === 'approved' && can(permissions, RETURN_PERMISSION);
}

/** Null when the basis will do; else the line under the field. */
export function returnBasisError(basis: string): string | null {
  return Array.from(basis.trim()).length >= RETURN_BASIS_MIN ? null : RETURN_TEXTS.short;
}

// ---- marking a whole sheet paid ---------------------------------------------------------------------------------------

export const BULK_MARK_PERMISSION = 'core.payout.mark_fact';

export const BULK_MARK_TEXTS = {
  button: 'Отметить выплаченной всю ведомость',
  running: 'Отмечаем…',
  refusal:
    'Отмечает выплату финансовый отдел или администратор. Скопируйте ссылку на эту ведомость и передайте им.',
  nothing: 'Отмечать было нечего: у всех строк выплата уже отмечена либо к выплате ноль.',
} as const;

/** Offered in states `approved` and `paid`. */
export function offersBulkMark(status: string): boolean {
  return status === 'approved' || status === 'paid';
}

/** Null when allowed; else what a press says. */
export function bulkMarkRefusal(permissions: readonly string[]): string | null {
  return can(permissions, BULK_MARK_PERMISSION) ? null : BULK_MARK_TEXTS.refusal;
}

/** The result line above the bar. */
export function bulkMarkLine(answer: { created: number; total_amount: Kopecks }): string {
  if (answer.created === 0) return BULK_MARK_TEXTS.nothing;
  return `Отмечено выплаченными ${countLabel(answer.created, PERSON_FORMS)} на ${formatKopecks(answer.total_amount)}. Кому перевели не всё — поправьте построчно, в панели человека.`;
}
