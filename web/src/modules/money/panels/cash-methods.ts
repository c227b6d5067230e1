import { CASH_METHODS, METHOD_TITLES } from '@/shared/accountable/dictionaries';
import type { CashMethod } from '@/shared/accountable/types';

export const METHOD_OPTIONS = CASH_METHODS.map((method) => ({ value: method, label: METHOD_TITLES[method] }));

export function isCashMethod(value: string): value is CashMethod {
  return (CASH_METHODS as readonly string[]).includes(value);
}
