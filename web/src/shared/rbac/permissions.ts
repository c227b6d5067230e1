// Which sections a person sees. Pure functions over the list of permission codes the server handed out with
// the session: the client keeps no mapping from roles to permissions, since a copy of the administrator's data
// would silently drift. Hiding a section is a convenience of navigation, not protection; the server decides
// what it returns.

import { SECTIONS, type SectionDef, type ViewDef } from './sections';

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

/** Whether the person may open this view of a section. */
export function canOpenView(view: ViewDef, codes: readonly string[]): boolean {
  return canAny(codes, view.permissions);
}

/** Where in the address a check is made, and whose record is the person's own. */
export interface AddressOwner {
  section: string;
  rowId?: string | undefined;
  /** The signed-in person's own employee record, if any. */
  employeeId?: string | null | undefined;
}

/**
 * A person's own employee record opens with the own-payslip code alone. A guard holds nothing else, and his
 * start screen is his own card's payslip: without this he would be sent there and refused. The server still
 * decides what the card shows; this only keeps the client from closing a door the server left open.
 */
export function opensOwnRecord(codes: readonly string[], address: AddressOwner): boolean {
  const own = address.employeeId ?? '';
  return (
    address.section === 'people' && own !== '' && address.rowId === own && can(codes, 'core.payslip.view_own')
  );
}
