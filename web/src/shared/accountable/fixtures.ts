// Small records for the tests of this folder: a person and a card with a balance whose parts are given in
// roubles-and-kopecks integers, everything else neutral.

import { toKopecks } from '@/shared/api/wire';

import type { BalanceOut, PersonCardOut, PersonOut } from './types';

export function balanceOf(
  parts: Partial<Record<Exclude<keyof BalanceOut, 'company_owes' | 'explanation'>, number>> = {},
): BalanceOut {
  const money = (value: number | undefined) => toKopecks(value ?? 0);
  const unconfirmed = parts.unconfirmed_balance ?? 0;
  return {
    issued: money(parts.issued),
    written_off: money(parts.written_off),
    confirmed: money(parts.confirmed),
    under_review: money(parts.under_review),
    rejected: money(parts.rejected),
    unconfirmed_balance: money(unconfirmed),
    not_reported: money(parts.not_reported),
    in_transit_out: money(parts.in_transit_out),
    in_transit_in: money(parts.in_transit_in),
    company_owes: unconfirmed < 0,
    explanation: 'объяснение сервера',
  };
}

export function personOf(overrides: Partial<PersonOut> = {}): PersonOut {
  return {
    id: 'p1',
    employee_id: 'e1',
    employee_name: 'Иванов Пётр Сергеевич',
    level: 'primary',
    is_active: true,
    soft_limit: toKopecks(3_000_000),
    over_soft_limit: false,
    balance: balanceOf(),
    oldest_unreported_days: null,
    ...overrides,
  };
}

export function cardOf(overrides: Partial<PersonCardOut> = {}): PersonCardOut {
  return {
    ...personOf(),
    invariant_ok: true,
    invariant_text: 'Сходится',
    invariant_delta: toKopecks(0),
    ...overrides,
  };
}
