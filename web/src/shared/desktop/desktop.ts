// The three things the page does differently in the desktop window and in a browser: saving a workbook,
// printing, and a system notification. Screens call these and never ask where they run.

import { hostInvoke, isDesktopWindow } from './host-bridge';

/** The only kind of file the interface saves: workbooks the server built. */
const WORKBOOK_FILTER = { name: 'Книга Excel', extensions: ['xlsx'] };

/**
 * Whether the page runs in the desktop window. Decided by the host's own answer, once per run: probing the
 * shell's internal objects would break silently with a new shell, and exports would stop saving files.
 */
export function десктоп(): Promise<boolean> {
  return isDesktopWindow();
}

async function asBytes(data: Blob | Uint8Array): Promise<Uint8Array> {
  return data instanceof Uint8Array ? data : new Uint8Array(await data.arrayBuffer());
}

// The bridge carries text only. Chunks keep String.fromCharCode within the engine's argument limit.
function base64(bytes: Uint8Array): string {
  const CHUNK = 0x8000;
  let binary = '';
  for (let start = 0; start < bytes.length; start += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(start, start + CHUNK));
  }
  return btoa(binary);
}

// A blob address must outlive the click: the browser reads it after the handler returns.
const DOWNLOAD_URL_LIFETIME_MS = 60_000;

function download(data: Blob | Uint8Array, name: string): void {
  const blob =
    data instanceof Blob ? data : new Blob([new Uint8Array(data)], { type: 'application/octet-stream' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => {
    URL.revokeObjectURL(url);
  }, DOWNLOAD_URL_LIFETIME_MS);
}

/**
 * Saves a file the person asked for. In the window: the native save dialog with the proposed name and the
 * workbook filter, then a write to the chosen path; false when the dialog was closed (not a failure: nothing
 * may be shown for it). In a browser: an ordinary download, true. A failed dialog or write rejects with the
 * host's text.
 */
export async function сохранитьФайл(data: Blob | Uint8Array, name: string): Promise<boolean> {
  if (!(await десктоп())) {
    download(data, name);
    return true;
  }
  const path = await hostInvoke('dialog|save', { defaultPath: name, filters: [WORKBOOK_FILTER] });
  if (path === null || path === undefined || path === '') return false;
  if (typeof path !== 'string') throw new Error('окно сохранения не назвало путь к файлу');
  await hostInvoke('fs|write_file', { path, contents: base64(await asBytes(data)) });
  return true;
}

/**
 * Prints what is on screen (the document part of it, by the print rules). A failure of the window's print
 * rejects with the host's text; screens show nothing for it.
 */
export async function напечатать(): Promise<void> {
  if (await десктоп()) {
    await hostInvoke('печать_окна');
    return;
  }
  window.print();
}

/**
 * A system notification while the window is in the background. In the window the permission is asked for
 * when it is not yet given; true only when the notification was shown. In a browser: false without asking,
 * since a permission prompt in the middle of work for a service message is not acceptable.
 */
export async function уведомить(title: string, text: string): Promise<boolean> {
  if (!(await десктоп())) return false;
  try {
    if ((await hostInvoke('notification|is_permission_granted')) !== true) {
      if ((await hostInvoke('notification|request_permission')) !== 'granted') return false;
    }
    await hostInvoke('notification|notify', { title, body: text });
    return true;
  } catch {
    // A notification that could not be shown was not shown; the caller learns exactly that.
    return false;
  }
}
