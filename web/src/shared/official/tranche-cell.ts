// What a tranche column shows for one row: the main payment, or one week's tranches. No tranche is an empty
// cell, not a zero: a tranche of zero and no tranche at all are different facts.

import { formatKopecks } from '@/shared/money/format';

import type { OfficialRowOut, TrancheOut } from './types';

/** Which tranches a column gathers. */
export type TrancheSlot = { kind: 'main' } | { kind: 'weekly'; week: number };

export type TrancheTone = 'plain' | 'muted' | 'warning' | 'struck';

export interface TrancheCell {
  /** Null: no tranche. */
  total: number | null;
  text: string;
  tone: TrancheTone;
  reason: string;
}

export const NO_TRANCHE = 'Транша нет. Завести его можно в панели строки — нажмите фамилию.';
export const UNPAID_TRANCHE =
  'Транш заведён, но дата выплаты не проставлена: остаток он не уменьшает. Провести его — в панели строки.';

export function slotTranches(row: OfficialRowOut, slot: TrancheSlot): TrancheOut[] {
  return row.tranches.filter((tranche) =>
    slot.kind === 'main'
      ? tranche.kind === 'main'
      : tranche.kind === 'weekly' && tranche.week_no === slot.week,
  );
}

export function trancheCell(row: OfficialRowOut, slot: TrancheSlot): TrancheCell {
  const tranches = slotTranches(row, slot);
  if (tranches.length === 0) return { total: null, text: '', tone: 'plain', reason: NO_TRANCHE };
  let total = 0;
  let paid = 0;
  let reversed = 0;
  let unpaid = false;
  let anyReversal = false;
  for (const tranche of tranches) {
    total += tranche.amount;
    if (tranche.is_paid) paid += tranche.amount;
    else unpaid = true;
    if (tranche.reversal_of_id !== null) {
      anyReversal = true;
      reversed += tranche.amount;
    }
  }
  const text = formatKopecks(total);
  if (anyReversal) {
    return {
      total,
      text,
      tone: total === 0 ? 'struck' : 'warning',
      reason: `Заведено ${formatKopecks(total - reversed)}, из них сторнировано ${formatKopecks(-reversed)}. Разбор — в панели строки, переключателем «с учётом сторно».`,
    };
  }
  if (unpaid) return { total, text, tone: 'muted', reason: UNPAID_TRANCHE };
  return {
    total,
    text,
    tone: 'plain',
    reason: `Выплачено ${formatKopecks(paid)}. Правки денежной записи не существует: неверную сумму снимают сторно в панели строки.`,
  };
}
