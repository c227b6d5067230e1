import { Suspense } from 'react';
import { useParams } from 'react-router';

import { useSession } from '@/shared/auth/use-session';
import { canAny, defaultViewFor, opensOwnRecord, sectionBySlug } from '@/shared/rbac/permissions';

import { SectionNotGranted, UnknownSection } from './route-explanations';
import type { SectionScreens } from './section-screens';

/**
 * The three section addresses: "/:section", "/:section/:view" and "/:section/:view/r/:rowId". The section must
 * exist and be open to the person; the view is the address's, or this person's default one when the address
 * names the section only (the address itself is left as it is). Whether the view exists and opens is the
 * section's own business.
 *
 * Only the section's own codes count here, not its further condition: that one trims the rail and the start,
 * while a colleague's direct link still opens.
 */
export function SectionRoute({ screens }: { screens: SectionScreens }) {
  const params = useParams();
  const { user, permissions } = useSession();
  const section = sectionBySlug(params.section ?? '');
  if (section === undefined) return <UnknownSection />;

  const rowId = params.rowId;
  const ownRecord = opensOwnRecord(permissions, {
    section: section.slug,
    rowId,
    employeeId: user?.employee_id,
  });
  if (!canAny(permissions, section.permissions) && !ownRecord) {
    return <SectionNotGranted title={section.title} />;
  }

  const view = params.view ?? defaultViewFor(section, permissions);
  const Screen = screens[section.slug];
  return (
    // Keyed by section: two sections may share a component (the placeholder), and one must not inherit the
    // other's state.
    <Suspense key={section.slug} fallback={<div className="section-loading" aria-busy="true" />}>
      <Screen section={section} view={view} rowId={rowId} />
    </Suspense>
  );
}
