import { Construction } from 'lucide-react';

import { useSession } from '@/shared/auth/use-session';
import { canOpenView, defaultViewFor, opensOwnRecord } from '@/shared/rbac/permissions';
import { viewDef, viewsOf, type SectionDef, type ViewDef } from '@/shared/rbac/sections';
import { buildPath } from '@/shared/routing/paths';

import { UnknownView, ViewNotGranted } from './route-explanations';
import type { SectionScreenProps } from './section-screens';

import './route-explanations.css';
import '@/shared/ui/states.css';

/** The view a person is sent on to from a view they cannot use: the default one first, else any open one. */
function openViewOf(section: SectionDef, codes: readonly string[]): ViewDef | undefined {
  const preferred = viewDef(section.slug, defaultViewFor(section, codes));
  if (preferred !== undefined && canOpenView(preferred, codes)) return preferred;
  return viewsOf(section.slug).find((view) => canOpenView(view, codes));
}

/**
 * A section's screen until its module is built: the view's title and a plain note, or the explanation of a view
 * the section does not have or the person may not open.
 */
export function SectionPlaceholder({ section, view, rowId }: SectionScreenProps) {
  const { user, permissions } = useSession();
  const def = viewDef(section.slug, view);
  const open = openViewOf(section, permissions);
  const other =
    open === undefined
      ? null
      : { title: open.title, path: buildPath({ section: section.slug, view: open.view }) };

  if (def === undefined) return <UnknownView sectionTitle={section.title} other={other} />;
  const ownRecord = opensOwnRecord(permissions, {
    section: section.slug,
    rowId,
    employeeId: user?.employee_id,
  });
  if (!canOpenView(def, permissions) && !ownRecord) {
    return <ViewNotGranted sectionTitle={section.title} viewTitle={def.title} other={other} />;
  }
  return (
    <div className="route-explanation">
      <div className="empty-state">
        <span className="state-badge state-badge--neutral" aria-hidden="true">
          <Construction />
        </span>
        <h1 className="empty-state__title">{def.title}</h1>
        <p className="empty-state__description">Экран раздела «{section.title}» ещё готовится.</p>
      </div>
    </div>
  );
}
