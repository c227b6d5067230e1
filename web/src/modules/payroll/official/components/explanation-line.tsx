import { X } from 'lucide-react';

import { IconButton } from '@/shared/ui/button';
import { Note } from '@/shared/ui/note';

/** Why a cell or an action was refused; stays until the person dismisses it or does something else. */
export function ExplanationLine({ text, onDismiss }: { text: string | null; onDismiss: () => void }) {
  return (
    <div className="note-slot" role="status">
      {text !== null && text !== '' && (
        <Note tone="info">
          <div className="official-explanation">
            <span>{text}</span>
            <IconButton label="Убрать пояснение" size="x-small" onClick={onDismiss}>
              <X aria-hidden="true" />
            </IconButton>
          </div>
        </Note>
      )}
    </div>
  );
}
