// What a picked file must be before it is sent: a picture or a PDF that the server and the accountant can open,
// not empty, not so large that the upload drags on over a poor connection. Each refusal says what to do.

export const FILE_HINT =
  'Принимаются jpeg, png, webp и pdf. Снимки с айфона в формате HEIC не принимаются: сохраните как jpeg.';

/** For the system's file chooser: offers only the files that will pass. */
export const FILE_ACCEPT = 'image/jpeg,image/png,image/webp,application/pdf,.jpg,.jpeg,.png,.webp,.pdf';

/** A phone photo is a few megabytes and a scanned page in PDF about as much; this leaves room for both. */
export const DEFAULT_MAX_FILE_BYTES = 20 * 1024 * 1024;

const ACCEPTED_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp', 'application/pdf']);
const ACCEPTED_EXTENSIONS = new Set(['jpg', 'jpeg', 'png', 'webp', 'pdf']);
const HEIC_TYPES = new Set(['image/heic', 'image/heif', 'image/heic-sequence', 'image/heif-sequence']);
const HEIC_EXTENSIONS = new Set(['heic', 'heif']);
// Types a system reports when it does not know; the name's extension then decides.
const UNKNOWN_TYPES = new Set(['', 'application/octet-stream']);

const KILOBYTE = 1024;
const MEGABYTE = 1024 * KILOBYTE;

export type FileRefusal = 'heic' | 'wrong_type' | 'empty' | 'too_large';

export interface PickedFile {
  name: string;
  type: string;
  size: number;
}

function extension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

/** Why a picked file cannot be sent, or null when it can. */
export function fileRefusal(file: PickedFile, maxBytes: number = DEFAULT_MAX_FILE_BYTES): FileRefusal | null {
  const type = file.type.toLowerCase();
  const ext = extension(file.name);
  if (HEIC_TYPES.has(type) || HEIC_EXTENSIONS.has(ext)) return 'heic';
  const accepted = ACCEPTED_TYPES.has(type) || (UNKNOWN_TYPES.has(type) && ACCEPTED_EXTENSIONS.has(ext));
  if (!accepted) return 'wrong_type';
  if (file.size === 0) return 'empty';
  if (file.size > maxBytes) return 'too_large';
  return null;
}

/**
 * A size in whole megabytes, or kilobytes below one megabyte. A file's size is rounded up and a limit down, so
 * that a file just over the limit never reads as exactly at it.
 */
function sizeText(bytes: number, round: (value: number) => number): string {
  return bytes >= MEGABYTE
    ? `${String(round(bytes / MEGABYTE))} МБ`
    : `${String(round(bytes / KILOBYTE))} КБ`;
}

export function fileRefusalText(
  refusal: FileRefusal,
  file: PickedFile,
  maxBytes: number = DEFAULT_MAX_FILE_BYTES,
): string {
  switch (refusal) {
    case 'heic':
      return `«${file.name}» — снимок с айфона в формате HEIC, его не принимаем. Сохраните его как jpeg и выберите снова.`;
    case 'wrong_type':
      return `«${file.name}» не подходит: принимаются jpeg, png, webp и pdf.`;
    case 'empty':
      return `«${file.name}» пустой, в нём нет ни байта. Возможно, файл не докачался: откройте его на компьютере и выберите снова.`;
    case 'too_large':
      return `«${file.name}» весит ${sizeText(file.size, Math.ceil)}, а принимается не больше ${sizeText(maxBytes, Math.floor)}. Уменьшите снимок или сохраните документ в меньшем размере.`;
  }
}

/** The size as the picker shows it: bytes divided by 1024 and rounded to a whole number. */
export function kilobytes(bytes: number): string {
  return `${String(Math.round(bytes / KILOBYTE))} КБ`;
}
