// Where each section's screen comes from. Every section is loaded on first visit, so the start-up bundle holds
// the frame and the sign-in screen only.
//
// A section's module takes its place by replacing its line, e.g.
//
//   money: fromModule(() => import('@/modules/money/money-section'), 'MoneySection'),
//
// where MoneySection is a component taking SectionScreenProps. Until then a section shows one placeholder per
// view.

import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

import type { SectionDef, SectionSlug } from '@/shared/rbac/sections';

export interface SectionScreenProps {
  section: SectionDef;
  /** The view in force: the address's view, or this person's default view when the address names none. */
  view: string;
  /** The selected row named by the address, if any. */
  rowId: string | undefined;
}

export type SectionScreen = ComponentType<SectionScreenProps>;

export type SectionScreens = Readonly<
  Record<SectionSlug, LazyExoticComponent<SectionScreen> | SectionScreen>
>;

/** A section screen loaded from its module on first use; `name` is the component's export. */
export function fromModule<Name extends string>(
  load: () => Promise<Record<Name, SectionScreen>>,
  name: Name,
): LazyExoticComponent<SectionScreen> {
  return lazy(async () => ({ default: (await load())[name] }));
}

const placeholder = fromModule(() => import('./section-placeholder'), 'SectionPlaceholder');

export const SECTION_SCREENS: SectionScreens = {
  money: fromModule(() => import('@/modules/money/money-section'), 'MoneySection'),
  people: fromModule(() => import('@/modules/people/people-section'), 'PeopleSection'),
  sites: placeholder,
  payroll: fromModule(() => import('@/modules/payroll/payroll-section'), 'PayrollSection'),
  cases: placeholder,
  hiring: placeholder,
  settings: placeholder,
};
