import { CircleCheck, Info, TriangleAlert, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

import './note.css';

export type NoteTone = 'info' | 'warning' | 'success';

const ICONS: Record<NoteTone, LucideIcon> = { info: Info, warning: TriangleAlert, success: CircleCheck };

interface NoteProps {
  tone: NoteTone;
  children: ReactNode;
  /** Roomier, for a note that stands on its own in a list or a card tab rather than inside a form. */
  large?: boolean;
  /** Makes the note a named region, for a note with a list of its own that a person moves through. */
  label?: string;
  /** "status" for a note that appears by itself, so a screen reader says it. */
  role?: 'status';
  /** Where the note stands; its look is the note's own. */
  className?: string;
}

/** A note in the flow of a card, a panel or a list: what is going on, a refusal, or what an operation did. */
export function Note({ tone, children, large = false, label, role, className }: NoteProps) {
  const Icon = ICONS[tone];
  const classes = ['note', `note--${tone}`];
  if (large) classes.push('note--large');
  if (className !== undefined) classes.push(className);
  const content = (
    <>
      <Icon className="note__icon" aria-hidden="true" />
      <div className="note__text">{children}</div>
    </>
  );
  return label === undefined ? (
    <div className={classes.join(' ')} role={role}>
      {content}
    </div>
  ) : (
    <section className={classes.join(' ')} role={role} aria-label={label}>
      {content}
    </section>
  );
}

/**
 * A place for a note that appears after a press. The live region is in the page from the start, so a screen
 * reader hears the note when it arrives.
 */
export function NoteSlot({ tone, text }: { tone: NoteTone; text: string | null }) {
  return (
    <div className="note-slot" role="status">
      {text !== null && text !== '' && <Note tone={tone}>{text}</Note>}
    </div>
  );
}
