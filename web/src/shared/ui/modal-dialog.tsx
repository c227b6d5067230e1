import type { LucideIcon } from 'lucide-react';
import { X } from 'lucide-react';
import { Dialog } from 'radix-ui';
import { useRef, type ReactNode } from 'react';

import { IconButton } from './button';
import './modal-dialog.css';
import './states.css';

interface ModalDialogProps {
  open: boolean;
  /** Called with false on Esc, a click on the dimmed layer, the cross, or a dismiss button. */
  onOpenChange: (open: boolean) => void;
  icon: LucideIcon;
  /** "danger" for an irreversible action: the icon's circle takes the error colours. */
  tone?: 'neutral' | 'danger';
  title: string;
  /** The consequences, in figures where there are any. */
  description?: ReactNode;
  /** Leave out the cross at the top right, when the footer's dismiss button is the only way out. */
  hideClose?: boolean;
  children?: ReactNode;
  /** Usually two buttons: dismiss (wrapped in ModalDialogDismiss) and act. */
  footer?: ReactNode;
}

/**
 * The modal dialog, for irreversible actions and for choices that must be confirmed. Focus moves into it and
 * stays there until it closes, then returns to what opened it; the rest of the window is hidden from assistive
 * technology meanwhile.
 */
export function ModalDialog({
  open,
  onOpenChange,
  icon: Icon,
  tone = 'neutral',
  title,
  description,
  hideClose = false,
  children,
  footer,
}: ModalDialogProps) {
  // The dialogs are opened by the screen's own buttons, not by a trigger of the dialog, and the library would
  // return focus only to such a trigger; the element that had focus at opening gets it back instead.
  const opener = useRef<HTMLElement | null>(null);
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="modal-dialog__layer">
          <Dialog.Content
            className="modal-dialog"
            onOpenAutoFocus={() => {
              opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
            }}
            onCloseAutoFocus={(event) => {
              if (opener.current?.isConnected !== true) return;
              event.preventDefault();
              opener.current.focus();
            }}
            {...(description === undefined ? { 'aria-describedby': undefined } : {})}
          >
            <div className="modal-dialog__header">
              <span
                className={`state-badge state-badge--${tone === 'danger' ? 'error' : 'neutral'}`}
                aria-hidden="true"
              >
                <Icon />
              </span>
              <div className="modal-dialog__heading">
                <Dialog.Title className="modal-dialog__title">{title}</Dialog.Title>
                {description !== undefined && (
                  <Dialog.Description className="modal-dialog__description">{description}</Dialog.Description>
                )}
              </div>
              {!hideClose && (
                <Dialog.Close asChild>
                  <IconButton label="Закрыть" size="small">
                    <X aria-hidden="true" />
                  </IconButton>
                </Dialog.Close>
              )}
            </div>
            {children !== undefined && <div className="modal-dialog__body">{children}</div>}
            {footer !== undefined && <div className="modal-dialog__footer">{footer}</div>}
          </Dialog.Content>
        </Dialog.Overlay>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** Wraps the dismiss button of a dialog's footer so that it closes the dialog without a handler of its own. */
export function ModalDialogDismiss({ children }: { children: ReactNode }) {
  return <Dialog.Close asChild>{children}</Dialog.Close>;
}
