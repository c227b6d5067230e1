import { Download } from 'lucide-react';
import { useId, useRef, useState } from 'react';

import type { DownloadedFile } from '@/shared/api/client';
import { useSession } from '@/shared/auth/use-session';
import { сохранитьФайл } from '@/shared/desktop/desktop';
import { can } from '@/shared/rbac/permissions';
import { Button } from '@/shared/ui/button';
import { addToast } from '@/shared/ui/toasts/toast-store';

import './export-button.css';

/** The right to take a workbook out of the system: the file outlives a withdrawn access, hence a right of its own. */
export const REPORT_EXPORT_PERMISSION = 'core.report.export';

export const ПОДСКАЗКА_БЕЗ_ПРАВА =
  'Выгрузку открывает право на отчёты. Попросите администратора выдать его — либо попросите файл у того, у кого право есть.';
export const ПОДСКАЗКА_УЖЕ_СОБИРАЕТСЯ = 'Файл уже собирается на сервере. Второй запрос не отправляем.';
export const ПОДСКАЗКА_НЕ_СОХРАНЁН = 'Место не выбрано — файл не сохранён. Нажмите ещё раз, если он нужен.';

/** The failure line: the error's own text, or a plain one when it has none. */
export function подсказкаСбоя(error: unknown): string {
  const text = error instanceof Error ? error.message.trim().replace(/\.+$/, '') : '';
  return `Не выгрузилось: ${text === '' ? 'сервер не отдал файл' : text}. Повторите — если не поможет, скажите администратору.`;
}

export interface ExportButtonProps {
  /** Fetches the file through the file request (one of the export operations). */
  fetchFile: () => Promise<DownloadedFile>;
  /** The object word for screens with two exports: "Выгрузить {что}". Without it: "Выгрузить в Excel". */
  что?: string;
  /** The report right is required unless switched off: a person's own payslip is their own money. */
  requiresReportPermission?: boolean;
}

/**
 * Every workbook download of the product: the server builds the file, this fetches it with the person's token and
 * saves it through the desktop bridge (a save dialog in the window, a download in a browser). Never disabled:
 * a refusal or a failure is said in words under the button and stays there until the next press. The button does
 * not place itself; its container does.
 */
export function ExportButton({ fetchFile, что, requiresReportPermission = true }: ExportButtonProps) {
  const { permissions } = useSession();
  const [running, setRunning] = useState(false);
  const [hint, setHint] = useState<string | null>(null);
  // The state above draws the button; this ref is what a second press in the same tick sees.
  const runningRef = useRef(false);
  const hintId = useId();

  async function press(): Promise<void> {
    if (runningRef.current) {
      setHint(ПОДСКАЗКА_УЖЕ_СОБИРАЕТСЯ);
      return;
    }
    if (requiresReportPermission && !can(permissions, REPORT_EXPORT_PERMISSION)) {
      setHint(ПОДСКАЗКА_БЕЗ_ПРАВА);
      return;
    }
    runningRef.current = true;
    setRunning(true);
    setHint(null);
    let outcome: string | null = null;
    try {
      const file = await fetchFile();
      if (await сохранитьФайл(file.blob, file.filename)) {
        addToast({ variant: 'success', title: 'Файл сохранён', description: file.filename });
      } else {
        outcome = ПОДСКАЗКА_НЕ_СОХРАНЁН;
      }
    } catch (error) {
      outcome = подсказкаСбоя(error);
    } finally {
      runningRef.current = false;
      setRunning(false);
      // The line about the file being built is about the press that just ended; the outcome replaces it.
      setHint(outcome);
    }
  }

  const caption = running ? 'Собираем файл…' : что === undefined ? 'Выгрузить в Excel' : `Выгрузить ${что}`;
  return (
    <span className="export-button" data-print="скрыть">
      <Button
        compact
        aria-busy={running}
        aria-describedby={hint === null ? undefined : hintId}
        onClick={() => {
          void press();
        }}
      >
        <Download aria-hidden="true" className="export-button__icon" />
        {caption}
      </Button>
      <span className="export-button__hint" id={hintId} role="status">
        {hint}
      </span>
    </span>
  );
}
