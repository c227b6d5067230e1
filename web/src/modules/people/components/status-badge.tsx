import { statusColor, statusTitle } from '@/shared/people/dictionaries';

import '../people.css';

/** The status of a person in its title and colour, the same in the registry rows and on the card. */
export function StatusBadge({ status }: { status: string }) {
  return <span className={`people-badge people-badge--${statusColor(status)}`}>{statusTitle(status)}</span>;
}

export type BadgeTone = 'green' | 'gray' | 'red';

/** A small badge of a fact that is not a status ("действует", "срок истёк", "есть"). */
export function Badge({ tone, children }: { tone: BadgeTone; children: string }) {
  return <span className={`people-badge people-badge--${tone}`}>{children}</span>;
}
