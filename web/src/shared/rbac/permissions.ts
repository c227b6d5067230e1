// Which sections a person sees. Pure functions over the list of permission codes the server handed out with
// the session: the client keeps no mapping from roles to permissions, since a copy of the administrator's data
// would silently drift. Hiding a section is a convenience of navigation, not protection; the server decides
// what it returns.

import { SECTIONS, type SectionDef } from '@/app/sections';

export function can(codes: readonly string[], code: string): boolean {
  return codes.includes(code);
}

export function canAny(codes: readonly string[], wanted: readonly string[]): boolean {
  return wanted.some((code) => codes.includes(code));
}

/** The sections this person sees, in registry order. */
export function visibleSections(codes: readonly string[]): SectionDef[] {
  return SECTIONS.filter(
    (section) =>
      canAny(codes, section.permissions) &&
      (section.alsoAnyOf === undefined || canAny(codes, section.alsoAnyOf)),
  );
}

/**
 * The view that opens when the address names the section only: the first one this person may open, else the
 * first of the list, so that the section explains itself instead of showing a blank screen.
 */
export function defaultViewFor(section: SectionDef, codes: readonly string[]): string {
  const view =
    section.defaultViews.find(({ permission }) => can(codes, permission)) ?? section.defaultViews[0];
  return view?.view ?? '';
}

export function sectionBySlug(slug: string): SectionDef | undefined {
  return SECTIONS.find((section) => section.slug === slug);
}
