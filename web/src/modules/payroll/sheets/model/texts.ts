// The words of the "Ведомости" view's frame: the refusal without the right, the toolbar, the registry column's
// filters and states, and the generation button. The rules built from the server's figures (headings, sums, the
// life-cycle bar) are in `@/shared/payroll/texts`, where the other readers of pay sheets find them too.

export const SHEETS_RIGHTS = {
  view: 'core.payroll.view',
  edit: 'core.payroll.edit',
  officialView: 'core.official.view',
} as const;

export const NO_ACCESS = {
  title: 'Ведомости вам не показываются',
  text: 'Ведомость видят финансовый отдел, руководство, операционное руководство и администратор. Табель и объекты при этом могут быть доступны: это разные права.',
  next: 'Нужна по работе — попросите администратора добавить право.',
} as const;

export const TOOLBAR = {
  collapse: 'Свернуть',
  collapseHint: 'Свернуть реестр ведомостей',
  expand: 'Реестр',
  expandHint: 'Показать реестр ведомостей',
  month: 'Месяц ведомости',
  linkedPeriod: 'Связанный период',
} as const;

export const GENERATE = {
  create: 'Создать ведомости на период',
  who: 'Кто создаёт ведомости',
} as const;

export const REGISTRY = {
  listLabel: 'Ведомости месяца',
  errorSubject: 'реестр ведомостей за период',
  stale: 'Свежий список не приехал, показан прошлый.',
  retry: 'Повторить',
  narrowedTitle: 'По этому отбору ведомостей нет',
  narrowedText: 'Снимите отбор по состоянию, чтобы увидеть остальные.',
  showAll: 'Показать все ведомости',
  every: 'все',
  status: 'Состояние',
  kind: 'Тип',
  entity: 'Юрлицо',
  customer: 'Заказчик',
} as const;

/** Fewer rows came than the selection holds: the count and the sums cover only the rows that came. */
export function partialRegistryHint(shown: number, total: number): string | null {
  if (total <= shown) return null;
  return `Показаны первые ${shown} из ${total}. Сузьте отбор — иначе ведомость, которую вы ищете, может остаться за пределами страницы.`;
}

export const KIND_OPTIONS = [
  { value: 'site', label: 'По объектам' },
  { value: 'admin', label: 'Аппарат управления' },
] as const;
