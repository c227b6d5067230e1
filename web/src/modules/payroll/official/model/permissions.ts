// The contour's permission codes and the refusals said when one is missing.

export const OFFICIAL_RIGHTS = {
  view: 'core.official.view',
  edit: 'core.official.edit',
  close: 'core.official.close_period',
  reopen: 'core.official.reopen_period',
  reverse: 'core.official.reverse_tranche',
} as const;

export const NO_ACCESS_TITLE = 'Официальная часть вам не показывается';
export const NO_ACCESS_TEXT =
  'Контур видят финансовый отдел, руководство, операционное руководство и администратор. Остальным он не показывается ни на одном экране, в поиске и в выгрузках.';
export const NO_ACCESS_NEXT = 'Нужен по работе — попросите администратора добавить право.';
export const NO_CREATE_RIGHT = 'Периоды заводит финансовый отдел или администратор.';
export const NO_LOAD_RIGHT = 'Суммы загружает финансовый отдел.';
