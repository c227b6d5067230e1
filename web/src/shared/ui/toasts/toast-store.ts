// Toasts: short messages stacked in the top right corner that tell a person an action went through when its result
// is not where they look (a panel closed, the screen changed, the change happened on a neighbouring screen).
// Failures are never toasts: they stay beside the form or button that started the action.
//
// Imperative use, from anywhere (a button, a shared helper, code outside React):
//
//   import { addToast } from '@/shared/ui/toasts/toast-store';
//   addToast({ variant: 'success', title: 'Файл сохранён', description: fileName });
//
// The toasts are drawn by the one ToastArea mounted at the root of the interface. Until it is mounted (and
// after it is gone) addToast drops the toast and returns null, so a screen drawn without the area (a test, a
// harness page) never fails because of it.

import type { ReactNode } from 'react';

export type ToastVariant = 'default' | 'info' | 'success' | 'warning' | 'error';

export interface ToastAction {
  /** The button's text. */
  label: string;
  /** Called on press; the toast closes afterwards. */
  onPress: () => void;
}

export interface ToastItem {
  id: string;
  variant: ToastVariant;
  title?: ReactNode;
  description?: ReactNode;
  /** Milliseconds before the toast closes by itself; 0 or less keeps it until its cross is pressed. */
  duration: number;
  action?: ToastAction;
}

/** What a caller hands in: everything but the variant and the duration may be left out. */
export interface ToastInput {
  id?: string;
  variant?: ToastVariant;
  title?: ReactNode;
  description?: ReactNode;
  /** Absent: the area's default (5000 ms). 0 or less: stays until closed. */
  duration?: number;
  action?: ToastAction;
}

export const DEFAULT_TOAST_DURATION_MS = 5000;
export const TOAST_LIMIT = 5;

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** "toast-1767225600000-k3x9q": unique enough for keys in one window; not a secret. */
export function newToastId(now: number = Date.now()): string {
  let tail = '';
  for (let index = 0; index < 5; index += 1) tail += BASE36.charAt(Math.floor(Math.random() * 36));
  return `toast-${now}-${tail}`;
}

export interface ToastStoreOptions {
  duration?: number;
  limit?: number;
}

export interface ToastStore {
  /** The open toasts, oldest first. The same array until something changes. */
  list: () => readonly ToastItem[];
  subscribe: (listener: () => void) => () => void;
  /** Appends the toast and returns its id; the oldest go (with their timers) when more than the limit are open. */
  add: (toast: ToastInput) => string;
  /** Closes the toast and cancels its timer; an unknown id is ignored. */
  dismiss: (id: string) => void;
  /** The same as dismiss. */
  remove: (id: string) => void;
  /** Closes everything and cancels every timer: the area is being torn down. */
  dispose: () => void;
}

export function createToastStore({
  duration = DEFAULT_TOAST_DURATION_MS,
  limit = TOAST_LIMIT,
}: ToastStoreOptions = {}): ToastStore {
  let toasts: readonly ToastItem[] = [];
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  const listeners = new Set<() => void>();

  const publish = (next: readonly ToastItem[]) => {
    toasts = next;
    for (const listener of listeners) listener();
  };

  const cancelTimer = (id: string) => {
    const timer = timers.get(id);
    if (timer === undefined) return;
    clearTimeout(timer);
    timers.delete(id);
  };

  const dismiss = (id: string) => {
    cancelTimer(id);
    if (toasts.some((toast) => toast.id === id)) publish(toasts.filter((toast) => toast.id !== id));
  };

  const add = (input: ToastInput): string => {
    const id = input.id ?? newToastId();
    const item: ToastItem = {
      id,
      variant: input.variant ?? 'default',
      duration: input.duration ?? duration,
      ...(input.title === undefined ? {} : { title: input.title }),
      ...(input.description === undefined ? {} : { description: input.description }),
      ...(input.action === undefined ? {} : { action: input.action }),
    };
    // A caller that reuses an id replaces its toast rather than showing two with one key.
    cancelTimer(id);
    const kept = [...toasts.filter((toast) => toast.id !== id), item];
    const pushedOut = kept.slice(0, Math.max(0, kept.length - limit));
    for (const old of pushedOut) cancelTimer(old.id);
    if (item.duration > 0) {
      timers.set(
        id,
        setTimeout(() => {
          timers.delete(id);
          dismiss(id);
        }, item.duration),
      );
    }
    publish(kept.slice(pushedOut.length));
    return id;
  };

  return {
    list: () => toasts,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    add,
    dismiss,
    remove: dismiss,
    dispose: () => {
      for (const timer of timers.values()) clearTimeout(timer);
      timers.clear();
      publish([]);
    },
  };
}

let installed: ToastStore | null = null;

/** The toast area installs its store here while it is mounted; null removes it. */
export function installToastStore(store: ToastStore | null): void {
  installed = store;
}

/** Shows a toast in the mounted toast area. Returns its id, or null when no area is mounted (then nothing shows). */
export function addToast(toast: ToastInput): string | null {
  return installed === null ? null : installed.add(toast);
}

/** Closes a toast shown by addToast before its time. */
export function dismissToast(id: string): void {
  installed?.dismiss(id);
}

/** The same as dismissToast. */
export function removeToast(id: string): void {
  installed?.remove(id);
}
