import type { CellBehaviour, CellState } from './types';

/**
 * What a person is told when a cell that is not typed into carries no reason of its own. The blocked text asks to
 * report it: every screen is expected to say why it blocks a cell, so a missing reason is a fault somewhere.
 */
export const DEFAULT_REASONS: Readonly<Record<Exclude<CellBehaviour, 'input'>, string>> = {
  computed: 'Это значение считается системой, вводить его не нужно.',
  linked: 'Значение берётся из другой карточки. Откройте её, чтобы поправить.',
  blocked:
    'Эту ячейку сейчас править нельзя, а причина к ней не подписана. Так быть не должно: сообщите об этом финансовому отделу, они передадут разработчикам.',
};

/** Why a cell may not be typed into: its own reason, else the default for its behaviour. */
export function blockedReason(cell: CellState): string {
  if (cell.reason !== undefined && cell.reason !== '') return cell.reason;
  return cell.behaviour === 'input' ? '' : DEFAULT_REASONS[cell.behaviour];
}

/**
 * The value that is copied and repeated by fill-down: the editable value when there is one, so that a spreadsheet
 * reads "85000.00" as a number rather than "85 000,00" with no-break spaces as text.
 */
export function cellValue(cell: CellState): string {
  return cell.raw ?? cell.text;
}
