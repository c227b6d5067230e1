import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { DownloadedFile } from '@/shared/api/client';
import { installWindowHost } from '@/shared/desktop/fake-window-host';
import { ToastArea } from '@/shared/ui/toasts/toast-area';

import { exportStaffing } from './api';
import {
  ExportButton,
  ПОДСКАЗКА_БЕЗ_ПРАВА,
  ПОДСКАЗКА_НЕ_СОХРАНЁН,
  ПОДСКАЗКА_УЖЕ_СОБИРАЕТСЯ,
  type ExportButtonProps,
} from './export-button';

// Where the page runs is asked once per run and kept, so every case that saves installs its window first; the
// browser case draws the button from a fresh set of modules.
const session = vi.hoisted(() => ({ permissions: ['core.report.export'] as string[] }));

vi.mock('@/shared/auth/use-session', () => ({
  useSession: () => ({ permissions: session.permissions }),
}));

const CYRILLIC_HEADER =
  'attachment; filename="Ukomplektovannost.xlsx"; filename*=UTF-8\'\'%D0%A3%D0%BA%D0%BE%D0%BC%D0%BF%D0%BB%D0%B5%D0%BA%D1%82%D0%BE%D0%B2%D0%B0%D0%BD%D0%BD%D0%BE%D1%81%D1%82%D1%8C.xlsx';

/** The server's answer to the workbook request: bytes and the given Content-Disposition, or a refusal. */
function serveWorkbook(disposition: string | null, status = 200, body: BodyInit = 'PK\u0003\u0004') {
  const fetchMock = vi.fn(() =>
    Promise.resolve(
      new Response(body, {
        status,
        headers: disposition === null ? {} : { 'Content-Disposition': disposition },
      }),
    ),
  );
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

/** The desktop window whose save dialog answers with a path, or null when the person closes it. */
function windowSaving(path: string | null) {
  return installWindowHost({ 'dialog|save': () => path, 'fs|write_file': () => null });
}

function draw(props: Partial<ExportButtonProps> = {}) {
  render(
    <>
      <ToastArea />
      <ExportButton fetchFile={() => exportStaffing()} {...props} />
    </>,
  );
}

function toastTexts(): string[] {
  const area = screen.getByRole('region', { name: 'Подтверждения' });
  return within(area)
    .queryAllByRole('listitem')
    .map((item) => item.textContent);
}

function hint(): string {
  return screen.getByRole('status').textContent;
}

beforeEach(() => {
  session.permissions = ['core.report.export'];
  delete window.tarvelHost;
});

afterEach(() => {
  delete window.tarvelHost;
});

describe('ExportButton', () => {
  it.each([
    { что: undefined, caption: 'Выгрузить в Excel' },
    { что: 'реестр выплат', caption: 'Выгрузить реестр выплат' },
  ])('reads "$caption"', ({ что, caption }) => {
    draw(что === undefined ? {} : { что });
    expect(screen.getByRole('button', { name: caption })).toBeDefined();
  });

  const names = [
    { header: CYRILLIC_HEADER, saved: 'Укомплектованность.xlsx', why: 'the UTF-8 name wins' },
    {
      header: 'attachment; filename="plain.xlsx"; filename*=UTF-8\'\'%D0%E2%ZZ.xlsx',
      saved: 'plain.xlsx',
      why: 'a broken encoding falls back to the plain name',
    },
    {
      header: "attachment; filename*=UTF-8''%D0.xlsx",
      saved: 'Укомплектованность.xlsx',
      why: 'a broken encoding without a plain name falls back to the operation’s name',
    },
    { header: null, saved: 'Укомплектованность.xlsx', why: 'no header gives the operation’s name' },
  ];

  it.each(names)('$why: the dialog proposes "$saved" and the toast names it', async ({ header, saved }) => {
    serveWorkbook(header);
    const host = windowSaving('/Users/fd/Documents/file.xlsx');
    draw();

    await userEvent.click(screen.getByRole('button', { name: 'Выгрузить в Excel' }));

    expect(await screen.findByText('Файл сохранён')).toBeDefined();
    expect(toastTexts()).toEqual([`Файл сохранён${saved}`]);
    expect(host.calls.find(({ name }) => name === 'dialog|save')?.args).toMatchObject({ defaultPath: saved });
    expect(hint()).toBe('');
  });

  it('downloads in a browser and says so with the file name', async () => {
    serveWorkbook(CYRILLIC_HEADER);
    vi.stubGlobal(
      'URL',
      class extends URL {
        static override createObjectURL = () => 'blob:tarvel/1';
        static override revokeObjectURL = () => undefined;
      },
    );
    const downloads: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      downloads.push(this.download);
    });

    // Where the page runs is decided once per run; this case needs a run that never saw the window.
    vi.resetModules();
    const fresh = await import('./export-button');
    const toasts = await import('@/shared/ui/toasts/toast-area');
    render(
      <>
        <toasts.ToastArea />
        <fresh.ExportButton fetchFile={() => exportStaffing()} />
      </>,
    );

    await userEvent.click(screen.getByRole('button', { name: 'Выгрузить в Excel' }));

    expect(await screen.findByText('Файл сохранён')).toBeDefined();
    expect(downloads).toEqual(['Укомплектованность.xlsx']);
  });

  it('a closed save dialog leaves the not-saved line and no toast', async () => {
    serveWorkbook(CYRILLIC_HEADER);
    const host = windowSaving(null);
    draw();

    await userEvent.click(screen.getByRole('button', { name: 'Выгрузить в Excel' }));

    expect(await screen.findByText(ПОДСКАЗКА_НЕ_СОХРАНЁН)).toBeDefined();
    expect(toastTexts()).toEqual([]);
    expect(host.calls.map(({ name }) => name)).not.toContain('fs|write_file');
    expect(screen.getByRole('button', { name: 'Выгрузить в Excel' }).getAttribute('aria-describedby')).toBe(
      screen.getByRole('status').id,
    );
  });

  it('two quick presses send one request; the second is answered in words', async () => {
    let deliver: (file: DownloadedFile) => void = () => undefined;
    const fetchFile = vi.fn(
      () =>
        new Promise<DownloadedFile>((resolve) => {
          deliver = resolve;
        }),
    );
    windowSaving('/Users/fd/Documents/Сводка.xlsx');
    draw({ fetchFile });
    const button = screen.getByRole('button', { name: 'Выгрузить в Excel' });

    act(() => {
      button.click();
      button.click();
    });

    expect(fetchFile).toHaveBeenCalledTimes(1);
    expect(hint()).toBe(ПОДСКАЗКА_УЖЕ_СОБИРАЕТСЯ);
    expect(button.textContent).toBe('Собираем файл…');
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(button).toHaveProperty('disabled', false);

    await act(async () => {
      deliver({ blob: new Blob(['PK']), filename: 'Сводка 08.2026.xlsx' });
      await Promise.resolve();
    });

    expect(await screen.findByText('Сводка 08.2026.xlsx')).toBeDefined();
    expect(button.textContent).toBe('Выгрузить в Excel');
    expect(hint()).toBe('');
  });

  it('without the report right explains who opens it and sends nothing; the button stays pressable', async () => {
    session.permissions = ['core.employee.view'];
    const fetchMock = serveWorkbook(CYRILLIC_HEADER);
    draw();
    const button = screen.getByRole('button', { name: 'Выгрузить в Excel' });

    await userEvent.click(button);

    expect(hint()).toBe(ПОДСКАЗКА_БЕЗ_ПРАВА);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(button).toHaveProperty('disabled', false);
  });

  it('exports without the report right when the button does not require it (a person’s own payslip)', async () => {
    session.permissions = ['core.payslip.view_own'];
    const fetchMock = serveWorkbook(CYRILLIC_HEADER);
    windowSaving('/Users/fd/Documents/x.xlsx');
    draw({ requiresReportPermission: false, что: 'расчётный лист' });

    await userEvent.click(screen.getByRole('button', { name: 'Выгрузить расчётный лист' }));

    expect(await screen.findByText('Файл сохранён')).toBeDefined();
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  const failures: { name: string; serve: () => void; text: string }[] = [
    {
      name: 'a refusal with an envelope',
      serve: () =>
        serveWorkbook(
          null,
          403,
          JSON.stringify({ code: 'forbidden', message: 'Нет права на отчёты.', hint: 'core.report.export' }),
        ),
      text: 'Не выгрузилось: Нет права на отчёты. Повторите — если не поможет, скажите администратору.',
    },
    {
      name: 'no connection',
      serve: () => vi.stubGlobal('fetch', () => Promise.reject(new TypeError('Failed to fetch'))),
      text: 'Не выгрузилось: нет связи с сервером. Повторите — если не поможет, скажите администратору.',
    },
  ];

  it.each(failures)('$name leaves the failure line', async ({ serve, text }) => {
    serve();
    windowSaving('/Users/fd/Documents/x.xlsx');
    draw();

    await userEvent.click(screen.getByRole('button', { name: 'Выгрузить в Excel' }));

    expect(await screen.findByText(text)).toBeDefined();
    expect(toastTexts()).toEqual([]);
  });

  it('a failure without any text says the server gave no file; the next press clears the line', async () => {
    const fetchFile = vi
      .fn<() => Promise<DownloadedFile>>()
      .mockRejectedValueOnce(new Error(''))
      .mockResolvedValueOnce({ blob: new Blob(['PK']), filename: 'Реестр.xlsx' });
    windowSaving(null);
    draw({ fetchFile });
    const button = screen.getByRole('button', { name: 'Выгрузить в Excel' });

    await userEvent.click(button);
    expect(hint()).toBe(
      'Не выгрузилось: сервер не отдал файл. Повторите — если не поможет, скажите администратору.',
    );

    await userEvent.click(button);
    expect(await screen.findByText(ПОДСКАЗКА_НЕ_СОХРАНЁН)).toBeDefined();
  });
});
