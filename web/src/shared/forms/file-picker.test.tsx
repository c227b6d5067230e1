import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FilePicker } from './file-picker';

const HINT =
  'Принимаются jpeg, png, webp и pdf. Снимки с айфона в формате HEIC не принимаются: сохраните как jpeg.';

let urls: string[];
const created = vi.fn<(file: Blob) => string>();
const revoked = vi.fn<(url: string) => void>();

beforeEach(() => {
  urls = [];
  created.mockImplementation(() => {
    const url = `blob:preview-${String(urls.length + 1)}`;
    urls.push(url);
    return url;
  });
  // The test document has no object addresses of its own.
  Object.assign(URL, { createObjectURL: created, revokeObjectURL: revoked });
});

afterEach(() => {
  created.mockReset();
  revoked.mockReset();
});

function Form({ onFile }: { onFile?: (file: File | null) => void }) {
  const [file, setFile] = useState<File | null>(null);
  return (
    <FilePicker
      id="receipt"
      label="Снимок чека"
      file={file}
      onChange={(next) => {
        setFile(next);
        onFile?.(next);
      }}
    />
  );
}

function input(): HTMLInputElement {
  const element = document.querySelector<HTMLInputElement>('input[type="file"]');
  if (element === null) throw new Error('no file input');
  return element;
}
const photo = (name = 'чек.jpg', bytes = 3000) =>
  new File([new Uint8Array(bytes)], name, { type: 'image/jpeg' });

describe('FilePicker', () => {
  it('invites to pick with the label, always with the hint about accepted files', () => {
    render(<Form />);
    const box = screen.getByRole('button', { name: 'Снимок чека' });
    expect(box.textContent).toBe('Выбрать с диска: снимок чека');
    expect(screen.getByText(HINT).id).toBe(box.getAttribute('aria-describedby'));
  });

  it('shows a chosen picture with its name and size, and "Убрать" returns to the empty box', async () => {
    const user = userEvent.setup();
    const onFile = vi.fn();
    render(<Form onFile={onFile} />);

    await user.upload(input(), photo('чек.jpg', 3000));
    expect(onFile).toHaveBeenLastCalledWith(expect.objectContaining({ name: 'чек.jpg' }));
    expect(screen.getByText('чек.jpg · 3 КБ')).toBeDefined();
    expect(screen.getByRole('group', { name: 'Снимок чека' }).querySelector('img')?.getAttribute('src')).toBe(
      'blob:preview-1',
    );

    await user.click(screen.getByRole('button', { name: 'Убрать' }));
    expect(onFile).toHaveBeenLastCalledWith(null);
    const box = screen.getByRole('button', { name: 'Снимок чека' });
    expect(document.activeElement).toBe(box);
    // The preview's memory is let go as soon as it leaves the screen.
    expect(revoked).toHaveBeenCalledWith('blob:preview-1');
  });

  it('lets go of the old preview when another file is picked', async () => {
    const user = userEvent.setup();
    render(<Form />);
    await user.upload(input(), photo('первый.jpg'));
    await user.click(screen.getByRole('button', { name: 'Убрать' }));
    await user.upload(input(), photo('второй.jpg'));
    expect(revoked.mock.calls.map(([url]) => url)).toEqual(['blob:preview-1']);
    expect(urls).toHaveLength(2);
  });

  it.each([
    [
      'a file of another type',
      new File(['x'], 'отчёт.xlsx', { type: 'application/vnd.ms-excel' }),
      '«отчёт.xlsx» не подходит',
    ],
    ['an iPhone photo', new File(['x'], 'IMG_1.HEIC', { type: 'image/heic' }), 'формате HEIC'],
    ['an empty file', new File([], 'чек.jpg', { type: 'image/jpeg' }), 'пустой'],
    [
      'a file too large',
      new File([new Uint8Array(2048)], 'скан.pdf', { type: 'application/pdf' }),
      'весит 2 КБ, а принимается не больше 1 КБ',
    ],
  ])('refuses %s in words under the box and hands nothing to the form', async (_, file, words) => {
    // As when the person switches the system chooser to "all files".
    const user = userEvent.setup({ applyAccept: false });
    const onFile = vi.fn();
    render(<FilePickerWithLimit onFile={onFile} />);
    await user.upload(input(), file);

    expect(onFile).not.toHaveBeenCalled();
    const box = screen.getByRole('button', { name: 'Подтверждение перевода' });
    expect(box.getAttribute('aria-invalid')).toBe('true');
    expect(document.getElementById(box.getAttribute('aria-describedby') ?? '')?.textContent).toContain(words);
    expect(screen.queryByText(HINT)).toBeNull();
  });
});

// A form that accepts at most one kilobyte, so the size check runs on a small file.
function FilePickerWithLimit({ onFile }: { onFile: (file: File | null) => void }) {
  const [file, setFile] = useState<File | null>(null);
  return (
    <FilePicker
      id="proof"
      label="Подтверждение перевода"
      file={file}
      maxBytes={1024}
      onChange={(next) => {
        setFile(next);
        onFile(next);
      }}
    />
  );
}
