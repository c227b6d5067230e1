import { CircleCheck, Info, TriangleAlert, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

export type NoteTone = 'info' | 'warning' | 'success';

const ICONS: Record<NoteTone, LucideIcon> = { info: Info, warning: TriangleAlert, success: CircleCheck };

/** A note in the flow of a card or a panel: what is going on, a refusal, or what an operation did. */
export function Note({ tone, children }: { tone: NoteTone; children: ReactNode }) {
  const Icon = ICONS[tone];
  return (
    <div className={`money-note money-note--${tone}`}>
      <Icon className="money-note__icon" aria-hidden="true" />
      <p className="money-note__text">{children}</p>
    </div>
  );
}

/**
 * A place for a note that appears after a press. The live region is in the page from the start, so a screen
 * reader hears the note when it arrives.
 */
export function NoteSlot({ tone, text }: { tone: NoteTone; text: string | null }) {
  return (
    <div className="money-note-slot" role="status">
      {text !== null && text !== '' && <Note tone={tone}>{text}</Note>}
    </div>
  );
}
