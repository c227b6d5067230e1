import { describe, expect, it } from 'vitest';

import { balanceOf, cardOf, personOf } from '@/shared/accountable/fixtures';
import type { ClaimOut, IssueOut, ReturnOut, TransferOut } from '@/shared/accountable/types';
import { toKopecks } from '@/shared/api/wire';

import {
  balanceHeader,
  canReverse,
  canSendReversal,
  isStruck,
  issueSuccessNote,
  issueToLine,
  listHeading,
  recordDescription,
  reportAgeText,
  returnFromLine,
  returnSuccessNote,
  reversalTitle,
  showsEmptyState,
  transferFromLine,
  transferRecipients,
  transferSuccessNote,
  type MoneyRecord,
} from './card';

const NBSP = '\u00A0';
const RIGHTS = ['core.accountable.view', 'core.accountable.reverse'];

const issue: IssueOut = {
  id: 'i1',
  accountable_person_id: 'p1',
  employee_name: 'Иванов Пётр Сергеевич',
  legal_entity_id: 'le1',
  number: '12',
  amount: toKopecks(3_000_000),
  method: 'transfer',
  purpose: 'Хозяйственные нужды',
  status: 'posted',
  issued_at: '2026-08-03',
  reversal_of_id: null,
  reversal_basis: null,
  created_at: '2026-08-03T09:00:00Z',
  balance_after: toKopecks(4_500_000),
  warning: null,
  idempotent_replay: false,
};
const back: ReturnOut = {
  id: 'r1',
  accountable_person_id: 'p1',
  employee_name: 'Иванов Пётр Сергеевич',
  amount: toKopecks(500_000),
  method: 'cash',
  returned_at: '2026-08-05',
  created_at: '2026-08-05T09:00:00Z',
  balance_after: toKopecks(1_000_000),
  warning: null,
  idempotent_replay: false,
  status: 'posted',
  reversal_of_id: null,
  reversal_basis: null,
};
const claim = {
  status: 'accepted',
  reversal_of_id: null,
  category_title: 'Топливо',
  title: 'Бензин',
} as ClaimOut;
const transfer = {
  status: 'accepted',
  from_employee_name: 'Иванов П. С.',
  to_employee_name: 'Петров А. А.',
} as TransferOut;

describe('the transfer panel', () => {
  it('shows the free balance and what is already in transit', () => {
    const person = personOf({
      balance: balanceOf({ unconfirmed_balance: 2_000_000, in_transit_out: 500_000 }),
    });
    expect(transferFromLine(person)).toBe(
      `От кого: Иванов Пётр Сергеевич · свободный остаток 15${NBSP}000,00 (ещё 5${NBSP}000,00 уже в пути)`,
    );
    expect(transferFromLine(personOf({ balance: balanceOf({ unconfirmed_balance: 100 }) }))).toBe(
      'От кого: Иванов Пётр Сергеевич · свободный остаток 1,00',
    );
  });

  it('never shows an unknown balance as zero', () => {
    expect(transferFromLine(undefined)).toBe('От кого: загружаем… · свободный остаток загружаем…');
    expect(issueToLine(undefined)).toBe('Кому: загружаем… · сейчас на нём загружаем…');
    expect(returnFromLine(personOf())).toBe('От кого: Иванов Пётр Сергеевич · сейчас на нём 0,00');
  });

  it('offers everybody but the sender, with their balances', () => {
    const people = [
      personOf({ id: 'a' }),
      personOf({ id: 'b', employee_name: 'Петров', balance: balanceOf({ unconfirmed_balance: -100 }) }),
    ];
    expect(transferRecipients(people, 'a')).toEqual([{ value: 'b', label: `Петров · \u22121,00` }]);
  });
});

describe('money lists', () => {
  const reversing: IssueOut = {
    ...issue,
    id: 'i2',
    amount: toKopecks(-3_000_000),
    reversal_of_id: 'i1',
    reversal_basis: 'занесли не тому человеку',
  };
  it.each<[string, MoneyRecord, boolean, boolean]>([
    ['a posted issue', { kind: 'issue', record: issue }, false, true],
    ['a reversed issue', { kind: 'issue', record: { ...issue, status: 'reversed' } }, true, false],
    ['a reversing entry', { kind: 'issue', record: reversing }, true, false],
    ['a posted return', { kind: 'return', record: back }, false, true],
    ['an accepted claim', { kind: 'claim', record: claim }, false, true],
    ['a submitted claim', { kind: 'claim', record: { ...claim, status: 'submitted' } }, false, false],
    ['a rejected claim', { kind: 'claim', record: { ...claim, status: 'rejected' } }, false, false],
    ['a reversed claim', { kind: 'claim', record: { ...claim, status: 'reversed' } }, true, false],
    ['a claim reversing entry', { kind: 'claim', record: { ...claim, reversal_of_id: 'c0' } }, true, false],
    ['an accepted transfer', { kind: 'transfer', record: transfer }, false, false],
    ['a declined transfer', { kind: 'transfer', record: { ...transfer, status: 'declined' } }, true, false],
  ])('%s: struck %s, cancellable %s', (_case, item, struck, cancellable) => {
    expect(isStruck(item)).toBe(struck);
    expect(canReverse(item, RIGHTS)).toBe(cancellable);
  });

  it('offers no cancellation without the right', () => {
    expect(canReverse({ kind: 'issue', record: issue }, ['core.accountable.view'])).toBe(false);
  });

  it.each<[MoneyRecord, string]>([
    [{ kind: 'issue', record: issue }, '03.08.2026 · переводом · Хозяйственные нужды'],
    [
      { kind: 'issue', record: reversing },
      '03.08.2026 · переводом · Хозяйственные нужды · сторно: занесли не тому человеку',
    ],
    [{ kind: 'return', record: back }, '05.08.2026 · наличными'],
    [{ kind: 'claim', record: claim }, 'Топливо · Бензин · Принята'],
    [
      { kind: 'transfer', record: { ...transfer, status: 'pending' } },
      'Иванов П. С. → Петров А. А. · В пути',
    ],
  ])('describes %#', (item, text) => {
    expect(recordDescription(item)).toBe(text);
  });

  it('keeps the heading and the switch when the switch empties the list', () => {
    expect(listHeading('issues', 0)).toBe(`0${NBSP}выдач`);
    expect(showsEmptyState('issues', 0, false)).toBe(true);
    expect(showsEmptyState('issues', 0, true)).toBe(false);
    expect(showsEmptyState('returns', 0, true)).toBe(true);
    expect(showsEmptyState('claims', 2, false)).toBe(false);
  });
});

describe('the reversal dialog', () => {
  it.each([
    ['ошибка', false, false],
    ['  ошибка    ', false, false],
    ['не тому ч.', false, true],
    ['занесли не тому человеку', true, false],
  ])('basis "%s" while sending %s can be sent: %s', (basis, sending, allowed) => {
    expect(canSendReversal(basis, sending)).toBe(allowed);
  });

  it('names the object and the amount with the currency', () => {
    expect(reversalTitle('return', toKopecks(500_000))).toBe(`Отменить возврат на 5${NBSP}000,00${NBSP}₽?`);
  });
});

describe('success notes of the panels', () => {
  it('an issue reports the new balance and appends the threshold warning', () => {
    expect(issueSuccessNote(issue).text).toBe(
      `Выдано 30${NBSP}000,00${NBSP}₽ переводом. На Иванов Пётр Сергеевич стало 45${NBSP}000,00${NBSP}₽.`,
    );
    expect(issueSuccessNote({ ...issue, balance_after: null, warning: 'Выше порога.' }).text).toBe(
      `Выдано 30${NBSP}000,00${NBSP}₽ переводом. Остаток по Иванов Пётр Сергеевич сервер не прислал — посмотрите его в карточке человека. Выше порога.`,
    );
  });

  it('a return above the balance takes the warning tone', () => {
    expect(returnSuccessNote(back)).toEqual({
      tone: 'success',
      text: `Возвращено 5${NBSP}000,00${NBSP}₽. Остаток стал 10${NBSP}000,00${NBSP}₽.`,
    });
    const over = returnSuccessNote({
      ...back,
      balance_after: toKopecks(-100_00),
      warning: 'Компания должна.',
    });
    expect(over.tone).toBe('warning');
    expect(over.text.endsWith(' Компания должна.')).toBe(true);
  });

  it('a transfer without both balances sends the person to both cards', () => {
    const answer = {
      ...transfer,
      amount: toKopecks(100_00),
      sender_balance_after: toKopecks(0),
      receiver_balance_after: null,
    } as TransferOut;
    expect(transferSuccessNote(answer).text).toBe(
      `Передано 100,00${NBSP}₽. Новые остатки сервер не прислал — посмотрите их в карточках Иванов П. С. и Петров А. А..`,
    );
    expect(transferSuccessNote({ ...answer, receiver_balance_after: toKopecks(100_00) }).text).toContain(
      'Сумма по обоим не изменилась',
    );
  });
});

describe('the balance header', () => {
  it('explains only a negative balance and always shows the invariant', () => {
    const ordinary = balanceHeader(cardOf({ balance: balanceOf({ unconfirmed_balance: 100_00 }) }));
    expect(ordinary.explanation).toBeNull();
    expect(ordinary.invariant).toEqual({ tone: 'secondary', text: 'Сходится' });
    const owes = balanceHeader(
      cardOf({
        balance: balanceOf({ unconfirmed_balance: -100_00 }),
        invariant_ok: false,
        invariant_text: 'Не сходится',
      }),
    );
    expect(owes.explanation).toBe('объяснение сервера');
    expect(owes.invariant.tone).toBe('warning');
  });

  it('notes money in transit both ways', () => {
    const header = balanceHeader(
      cardOf({ balance: balanceOf({ in_transit_out: 100_00, in_transit_in: 200_00 }) }),
    );
    expect(header.notes.map((note) => note.text)).toEqual([
      '100,00 передаётся другому лицу, получатель ещё не подтвердил. У вас сумма пока не списана, у него не зачислена.',
      'Вам передают 200,00. Пока вы не подтвердили получение, сумма не числится ни на вас, ни на передающем.',
    ]);
  });

  it.each([
    [null, 'нечему висеть'],
    [0, 'меньше суток'],
    [12, '12 дн.'],
  ])('the report age %s reads "%s"', (days, text) => {
    expect(reportAgeText(days)).toBe(text);
  });
});
