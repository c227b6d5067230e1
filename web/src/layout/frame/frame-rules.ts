// Pure rules of the workspace frame, apart from drawing, so they are tested with a table of addresses.

import { sectionBySlug } from '@/shared/rbac/permissions';

export const PRODUCT_NAME = 'Тарвел';

/**
 * A rail entry is active on the section's own address and on any address below it, so the section stays lit on
 * all its views and rows. A path that merely begins with the slug ("/payrollx") is another address.
 */
export function isSectionActive(pathname: string, slug: string): boolean {
  const root = `/${slug}`;
  return pathname === root || pathname.startsWith(`${root}/`);
}

function firstSegment(pathname: string): string {
  const [first = ''] = pathname.split('/').filter((piece) => piece !== '');
  try {
    return decodeURIComponent(first);
  } catch {
    return first;
  }
}

/**
 * The window's title names the section, not the view: the view changes more often than a person looks at the
 * task bar. Two windows on different sections differ by it.
 */
export function windowTitleFor(pathname: string): string {
  const section = sectionBySlug(firstSegment(pathname));
  return section === undefined ? PRODUCT_NAME : `${section.title} — ${PRODUCT_NAME}`;
}
