import { Link } from 'react-router';

import type { DuplicateReport } from '@/shared/people/types';
import { Note } from '@/shared/ui/note';

import { duplicateHitHref } from '../model/route';
import { duplicateMatchText, duplicateNoticeHeading } from '../model/rules';

import '../people.css';

interface DuplicateNoticeProps {
  report: DuplicateReport | null | undefined;
  /** What the caller says after the list: the card and the creation wizard each have their own words. */
  closingNote: string;
}

/**
 * People who may be the same person: a warning, never a refusal. Namesakes are common, and whether it is the
 * same person is the person's decision; the notice only names the matches and what matched.
 */
export function DuplicateNotice({ report, closingNote }: DuplicateNoticeProps) {
  const heading = duplicateNoticeHeading(report);
  const hits = report?.hits ?? [];
  if (heading === null) return null;
  return (
    <Note tone="warning" large label={heading}>
      <div className="people-duplicate__text">
        <p className="people-duplicate__heading">{heading}</p>
        <ul className="people-duplicate__hits">
          {hits.map((hit) => (
            <li key={hit.employee_id}>
              <Link to={duplicateHitHref(hit.employee_id)} className="people-link">
                {hit.display_name}
              </Link>
              {duplicateMatchText(hit.matched_by)}
            </li>
          ))}
        </ul>
        <p className="people-duplicate__note">{closingNote}</p>
      </div>
    </Note>
  );
}
