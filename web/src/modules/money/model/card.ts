// Rules of the accountable person card and its cash operations: the balance header's notes, the money lists'
// rows (struck through, cancellable), the reversal dialog, the lines and success notes of the issue, return and
// transfer panels. Every figure is the server's; the one figure derived here is the free balance of the transfer
// panel (the balance less what is already in transit from the person).

import {
  CLAIM_FORMS,
  claimStatusTitle,
  ISSUE_FORMS,
  levelTitle,
  methodTitle,
  RETURN_FORMS,
  TRANSFER_FORMS,
  transferStatusTitle,
} from '@/shared/accountable/dictionaries';
import type {
  BalanceOut,
  ClaimOut,
  IssueOut,
  PersonCardOut,
  PersonOut,
  ReturnOut,
  TransferOut,
} from '@/shared/accountable/types';
import { toKopecks, type Kopecks } from '@/shared/api/wire';
import { formatKopecks, formatRubles } from '@/shared/money/format';
import { countLabel, type PluralForms } from '@/shared/text/plural';
import { formatDateOnly } from '@/shared/time/format';

export const LOADING = 'загружаем…';

/** The most the person can hand over: the balance less what is already on its way to someone else. */
export function freeBalance(balance: BalanceOut): Kopecks {
  return toKopecks(balance.unconfirmed_balance - balance.in_transit_out);
}

// ---- Card header and balance header -------------------------------------------------------------------------

export type CardAction = 'issue' | 'return' | 'transfer' | 'report';

/** The four actions in their order: the right each needs, the panel it opens, and the note shown without it. */
export const CARD_ACTIONS: readonly {
  action: CardAction;
  label: string;
  permission: string;
  panel: string;
  refusal: string;
}[] = [
  {
    action: 'issue',
    label: 'Оформить выдачу',
    permission: 'core.accountable.issue',
    panel: 'issue',
    refusal:
      'Выдать деньги под отчёт может финансовый отдел. Попросите его оформить выдачу либо администратора выдать вам право.',
  },
  {
    action: 'return',
    label: 'Оформить возврат',
    permission: 'core.accountable.return',
    panel: 'return',
    refusal:
      'Возврат проводит финансовый отдел. Попросите его оформить либо администратора выдать вам право.',
  },
  {
    action: 'transfer',
    label: 'Передать другому',
    permission: 'core.accountable.transfer',
    panel: 'transfer',
    refusal:
      'Передачу оформляет финансовый отдел или сам подотчётный. Попросите их либо администратора выдать вам право.',
  },
  {
    action: 'report',
    label: 'Отчитаться по чеку',
    permission: 'core.accountable.claim_create',
    panel: 'new-claim',
    refusal:
      'Отчитывается подотчётное лицо либо финансовый отдел за него. Попросите их либо администратора выдать вам право.',
  },
];

export type NoteTone = 'info' | 'warning' | 'success' | 'secondary';

export interface BalanceHeader {
  label: string;
  amount: string;
  /** The server's words, only when the company owes the person: a bare negative number reads as a mistake. */
  explanation: string | null;
  notes: { tone: NoteTone; text: string }[];
  /** Agreement is shown too, since silence would read as if no check had been made. */
  invariant: { tone: NoteTone; text: string };
}

export function balanceHeader(card: PersonCardOut): BalanceHeader {
  const { balance } = card;
  const notes: BalanceHeader['notes'] = [];
  if (balance.in_transit_out > 0) {
    notes.push({
      tone: 'info',
      text: `${formatKopecks(balance.in_transit_out)} передаётся другому лицу, получатель ещё не подтвердил. У вас сумма пока не списана, у него не зачислена.`,
    });
  }
  if (balance.in_transit_in > 0) {
    notes.push({
      tone: 'info',
      text: `Вам передают ${formatKopecks(balance.in_transit_in)}. Пока вы не подтвердили получение, сумма не числится ни на вас, ни на передающем.`,
    });
  }
  return {
    label: `Неподтверждённый остаток · ${levelTitle(card.level)}`,
    amount: formatKopecks(balance.unconfirmed_balance),
    explanation: balance.company_owes ? balance.explanation : null,
    notes,
    invariant: { tone: card.invariant_ok ? 'secondary' : 'warning', text: card.invariant_text },
  };
}

/** The metric "Давность отчёта" of the overview. */
export function reportAgeText(days: number | null): string {
  if (days === null) return 'нечему висеть';
  if (days === 0) return 'меньше суток';
  return `${String(days)} дн.`;
}

export function thresholdMetric(softLimit: Kopecks | null): { value: string; note: string } {
  return softLimit === null
    ? { value: 'не задан', note: 'пока не задан, строка в пульте не краснеет ни при какой сумме' }
    : { value: formatKopecks(softLimit), note: 'выше него строка краснеет в пульте' };
}

export function stateMetric(isActive: boolean): { value: string; muted: boolean } {
  return isActive ? { value: 'действующее', muted: false } : { value: 'отключено', muted: true };
}

// ---- Money lists --------------------------------------------------------------------------------------------

export type MoneyRecord =
  | { kind: 'issue'; record: IssueOut }
  | { kind: 'return'; record: ReturnOut }
  | { kind: 'claim'; record: ClaimOut }
  | { kind: 'transfer'; record: TransferOut };

const REVERSE_RIGHT = 'core.accountable.reverse';

/** A cancelled record stays in the list, struck through, with muted colours. */
export function isStruck(item: MoneyRecord): boolean {
  if (item.kind === 'transfer') return item.record.status === 'reversed' || item.record.status === 'declined';
  return item.record.status === 'reversed' || item.record.reversal_of_id !== null;
}

/**
 * "Отменить" is offered for a posted issue or return and an accepted claim, never for a reversing entry (a
 * reversal is not cancelled) and never for a transfer. A submitted claim is decided in the queue; a rejected one
 * created no money.
 */
export function canReverse(item: MoneyRecord, permissions: readonly string[]): boolean {
  if (item.kind === 'transfer' || !permissions.includes(REVERSE_RIGHT)) return false;
  if (item.record.reversal_of_id !== null) return false;
  return item.kind === 'claim' ? item.record.status === 'accepted' : item.record.status === 'posted';
}

function reversalSuffix(basis: string | null): string {
  return basis === null || basis === '' ? '' : ` · сторно: ${basis}`;
}

export function recordDescription(item: MoneyRecord): string {
  switch (item.kind) {
    case 'issue': {
      const { record } = item;
      const purpose = record.purpose === null || record.purpose === '' ? '' : ` · ${record.purpose}`;
      return `${formatDateOnly(record.issued_at)} · ${methodTitle(record.method)}${purpose}${reversalSuffix(record.reversal_basis)}`;
    }
    case 'return':
      return `${formatDateOnly(item.record.returned_at)} · ${methodTitle(item.record.method)}${reversalSuffix(item.record.reversal_basis)}`;
    case 'claim':
      return `${item.record.category_title} · ${item.record.title} · ${claimStatusTitle(item.record.status)}`;
    case 'transfer':
      return `${item.record.from_employee_name} → ${item.record.to_employee_name} · ${transferStatusTitle(item.record.status)}`;
  }
}

export type MoneyTab = 'issues' | 'claims' | 'transfers' | 'returns';

export interface MoneyTabTexts {
  forms: PluralForms;
  /** Whether the tab has the reversed-entries switch. */
  hasSwitch: boolean;
  emptyTitle: string;
  picture: 'деньги' | 'заявки' | 'обмен';
  emptyText: string;
  errorSubject: string;
}

export const MONEY_TABS: Readonly<Record<MoneyTab, MoneyTabTexts>> = {
  issues: {
    forms: ISSUE_FORMS,
    hasSwitch: true,
    emptyTitle: 'Выдач не было',
    picture: 'деньги',
    emptyText: 'Деньги под отчёт этому человеку ещё не выдавали.',
    errorSubject: 'выдачи под отчёт',
  },
  claims: {
    forms: CLAIM_FORMS,
    hasSwitch: true,
    emptyTitle: 'Заявок нет',
    picture: 'заявки',
    emptyText: 'Человек ещё не отчитывался за полученные деньги.',
    errorSubject: 'заявки подотчётного лица',
  },
  transfers: {
    forms: TRANSFER_FORMS,
    hasSwitch: false,
    emptyTitle: 'Передач не было',
    picture: 'обмен',
    emptyText: 'Остаток никому не передавали и от других не принимали.',
    errorSubject: 'передачи остатка',
  },
  returns: {
    forms: RETURN_FORMS,
    hasSwitch: false,
    emptyTitle: 'Возвратов не было',
    picture: 'обмен',
    emptyText: 'Остаток в кассу не возвращали.',
    errorSubject: 'возвраты подотчётных средств',
  },
};

export function listHeading(tab: MoneyTab, count: number): string {
  return countLabel(count, MONEY_TABS[tab].forms);
}

/** The switch's text says what pressing it will do. */
export function reversedSwitchLabel(on: boolean): string {
  return on ? 'Только действующие' : 'С учётом сторно';
}

/**
 * The empty state is used only while the switch is off: with the switch on, an empty list still shows its
 * heading ("0 выдач") and the switch, so that it can be turned back.
 */
export function showsEmptyState(tab: MoneyTab, count: number, switchOn: boolean): boolean {
  return count === 0 && !(MONEY_TABS[tab].hasSwitch && switchOn);
}

// ---- Reversal dialog ----------------------------------------------------------------------------------------

export type ReversibleKind = 'issue' | 'return' | 'claim';

const REVERSAL_OBJECTS: Readonly<Record<ReversibleKind, string>> = {
  issue: 'выдачу',
  return: 'возврат',
  claim: 'заявку',
};

/** The server's minimum: one word is not a reason. */
export const MIN_REVERSAL_BASIS = 10;

export const REVERSAL_TEXTS = {
  description:
    'Появится обратная запись со ссылкой на эту и вашим именем. Сама запись останется видимой, перечёркнутой: денежную историю в системе не стирают. Отменить отмену нечем.',
  field: 'Почему отменяете',
  placeholder: 'например: занесли не тому человеку',
  hint: 'Останется в истории навсегда. Одного слова недостаточно.',
  keep: 'Не отменять',
  confirm: 'Отменить запись',
  confirming: 'Отменяю…',
} as const;

export function reversalTitle(kind: ReversibleKind, amount: Kopecks): string {
  return `Отменить ${REVERSAL_OBJECTS[kind]} на ${formatRubles(amount)}?`;
}

export function canSendReversal(basis: string, sending: boolean): boolean {
  return !sending && basis.trim().length >= MIN_REVERSAL_BASIS;
}

// ---- Operation panels ---------------------------------------------------------------------------------------

function nameOrLoading(person: PersonOut | undefined): string {
  return person?.employee_name ?? LOADING;
}

function balanceOrLoading(person: PersonOut | undefined): string {
  return person === undefined ? LOADING : formatKopecks(person.balance.unconfirmed_balance);
}

/** "Кому: … · сейчас на нём …"; an unknown balance is never shown as zero. */
export function issueToLine(person: PersonOut | undefined): string {
  return `Кому: ${nameOrLoading(person)} · сейчас на нём ${balanceOrLoading(person)}`;
}

export function returnFromLine(person: PersonOut | undefined): string {
  return `От кого: ${nameOrLoading(person)} · сейчас на нём ${balanceOrLoading(person)}`;
}

export function transferFromLine(person: PersonOut | undefined): string {
  if (person === undefined) return `От кого: ${LOADING} · свободный остаток ${LOADING}`;
  const { balance } = person;
  const transit =
    balance.in_transit_out > 0 ? ` (ещё ${formatKopecks(balance.in_transit_out)} уже в пути)` : '';
  return `От кого: ${person.employee_name} · свободный остаток ${formatKopecks(freeBalance(balance))}${transit}`;
}

/** Recipients of a transfer: every person of the unfiltered desk except the sender. */
export function transferRecipients(
  persons: readonly PersonOut[],
  senderId: string,
): { value: string; label: string }[] {
  return persons
    .filter((person) => person.id !== senderId)
    .map((person) => ({
      value: person.id,
      label: `${person.employee_name} · ${formatKopecks(person.balance.unconfirmed_balance)}`,
    }));
}

export interface SuccessNote {
  tone: 'success' | 'warning';
  text: string;
}

function withWarning(text: string, warning: string | null): string {
  return warning === null || warning === '' ? text : `${text} ${warning}`;
}

export function issueSuccessNote(answer: IssueOut): SuccessNote {
  const head = `Выдано ${formatRubles(answer.amount)} ${methodTitle(answer.method)}.`;
  const text =
    answer.balance_after === null
      ? `${head} Остаток по ${answer.employee_name} сервер не прислал — посмотрите его в карточке человека.`
      : `${head} На ${answer.employee_name} стало ${formatRubles(answer.balance_after)}.`;
  return { tone: 'success', text: withWarning(text, answer.warning) };
}

export function returnSuccessNote(answer: ReturnOut): SuccessNote {
  const head = `Возвращено ${formatRubles(answer.amount)}.`;
  const text =
    answer.balance_after === null
      ? `${head} Новый остаток сервер не прислал — посмотрите его в карточке человека.`
      : `${head} Остаток стал ${formatRubles(answer.balance_after)}.`;
  return {
    tone: answer.warning === null || answer.warning === '' ? 'success' : 'warning',
    text: withWarning(text, answer.warning),
  };
}

export function transferSuccessNote(answer: TransferOut): SuccessNote {
  const head = `Передано ${formatRubles(answer.amount)}.`;
  if (answer.sender_balance_after === null || answer.receiver_balance_after === null) {
    return {
      tone: 'success',
      text: `${head} Новые остатки сервер не прислал — посмотрите их в карточках ${answer.from_employee_name} и ${answer.to_employee_name}.`,
    };
  }
  return {
    tone: 'success',
    text: `${head} У ${answer.from_employee_name} стало ${formatRubles(answer.sender_balance_after)}, у ${answer.to_employee_name} — ${formatRubles(answer.receiver_balance_after)}. Сумма по обоим не изменилась: это перекладывание, а не создание денег.`,
  };
}

/** Warning notes of the panels, shown instead of sending. */
export const PANEL_REFUSALS = {
  issueRight: 'Выдавать деньги под отчёт может финансовый отдел. Попросите его оформить выдачу.',
  issueBusy: 'Выдача уже проводится, ждём ответ сервера. Второй запрос не отправляем.',
  issueNoEntity: 'Выберите юридическое лицо: от него зависит, в чьей кассе учтётся выдача.',
  returnRight: 'Проводить возврат может финансовый отдел. Попросите его оформить.',
  returnBusy: 'Возврат уже проводится, ждём ответ сервера.',
  transferRight: 'Оформлять передачу может финансовый отдел или сам подотчётный.',
  transferBusy: 'Передача уже проводится, ждём ответ сервера.',
  transferNoRecipient: 'Выберите, кому передают деньги.',
} as const;

/** Subjects of the money-input wording under the amount field. */
export const AMOUNT_SUBJECTS = {
  issue: 'сумма выдачи',
  return: 'сумма возврата',
  transfer: 'сумма передачи',
} as const;
