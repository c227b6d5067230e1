import { CircleAlert, CircleCheck, Info, TriangleAlert, X, type LucideIcon } from 'lucide-react';
import { useEffect, useState, useSyncExternalStore } from 'react';

import { Button, IconButton } from '@/shared/ui/button';

import { назначитьПоказ } from './confirmation';
import {
  createToastStore,
  installToastStore,
  type ToastItem,
  type ToastStore,
  type ToastStoreOptions,
  type ToastVariant,
} from './toast-store';

import './toasts.css';

const ICONS: Record<ToastVariant, LucideIcon> = {
  success: CircleCheck,
  warning: TriangleAlert,
  error: CircleAlert,
  info: Info,
  default: Info,
};

function Toast({ toast, onClose }: { toast: ToastItem; onClose: () => void }) {
  const Icon = ICONS[toast.variant];
  return (
    <li className={`toast toast--${toast.variant}`}>
      {/* Filled: the circle or sign in the variant's colour, the mark in white. */}
      <Icon className="toast__icon" aria-hidden="true" fill="currentColor" stroke="var(--bg-white-0)" />
      <div className="toast__text">
        {toast.title !== undefined && <p className="toast__title">{toast.title}</p>}
        {toast.description !== undefined && <p className="toast__description">{toast.description}</p>}
      </div>
      {toast.action !== undefined && (
        <Button
          variant="primary"
          size="small"
          className="toast__action"
          onClick={() => {
            toast.action?.onPress();
            onClose();
          }}
        >
          {toast.action.label}
        </Button>
      )}
      <IconButton label="Закрыть" size="x-small" onClick={onClose}>
        <X aria-hidden="true" />
      </IconButton>
    </li>
  );
}

interface ToastAreaProps extends ToastStoreOptions {
  /** A store made elsewhere; by default the area makes its own. */
  store?: ToastStore;
}

/**
 * The toasts of the whole window, in the top right corner. Mounted once, above the router, so that a toast
 * outlives a change of screen and shows over the sign-in screen too. While mounted it is where addToast and the
 * commands' confirmations go; when torn down it closes everything and cancels every timer.
 *
 * The list is a polite live region: a screen reader announces a new toast without cutting off what it reads.
 */
export function ToastArea({ store: given, duration, limit }: ToastAreaProps) {
  const [store] = useState(
    () =>
      given ??
      createToastStore({
        ...(duration === undefined ? {} : { duration }),
        ...(limit === undefined ? {} : { limit }),
      }),
  );
  const toasts = useSyncExternalStore(store.subscribe, store.list, store.list);

  useEffect(() => {
    installToastStore(store);
    назначитьПоказ((confirmation) => {
      store.add({
        variant: 'success',
        title: confirmation.что,
        ...(confirmation.подробность === undefined ? {} : { description: confirmation.подробность }),
      });
    });
    return () => {
      назначитьПоказ(null);
      installToastStore(null);
      store.dispose();
    };
  }, [store]);

  return (
    <section className="toast-area" aria-label="Подтверждения" aria-live="polite">
      <ol className="toast-area__list">
        {toasts.map((toast) => (
          <Toast
            key={toast.id}
            toast={toast}
            onClose={() => {
              store.dismiss(toast.id);
            }}
          />
        ))}
      </ol>
    </section>
  );
}
