import { describe, expect, it } from 'vitest';

import { fileNameFromContentDisposition } from './content-disposition';

describe('fileNameFromContentDisposition', () => {
  const cases: [name: string, header: string | null, expected: string][] = [
    ['no header', null, 'запасное.xlsx'],
    [
      'UTF-8 name wins',
      `attachment; filename*=UTF-8''%D0%92%D0%B5%D0%B4.xlsx; filename=ved.xlsx`,
      'Вед.xlsx',
    ],
    [
      'UTF-8 name after the plain one',
      `attachment; filename="ved.xlsx"; FILENAME*=utf-8''%D0%92%D0%B5%D0%B4.xlsx`,
      'Вед.xlsx',
    ],
    ['UTF-8 name with a language', `attachment; filename*=UTF-8'ru'%D0%92%D0%B5%D0%B4.xlsx`, 'Вед.xlsx'],
    [
      'broken encoding falls back to the plain name',
      `attachment; filename*=UTF-8''%D0%9; filename="ved.xlsx"`,
      'ved.xlsx',
    ],
    ['broken encoding and no plain name', `attachment; filename*=UTF-8''%E0%A4%A`, 'запасное.xlsx'],
    [
      'plain name in quotes with a space',
      'attachment; filename="отчёт за август.xlsx"',
      'отчёт за август.xlsx',
    ],
    ['plain name without quotes', 'attachment; filename=ved.xlsx; size=10', 'ved.xlsx'],
    ['no name in the header', 'attachment', 'запасное.xlsx'],
    ['folder parts dropped', 'attachment; filename="../../etc/passwd"', 'passwd'],
    ['Windows folder parts dropped', 'attachment; filename="..\\..\\Users\\x\\ved.xlsx"', 'ved.xlsx'],
    [
      'encoded slashes dropped too',
      `attachment; filename*=UTF-8''..%2F..%2F.ssh%2Fauthorized_keys`,
      'authorized_keys',
    ],
    ['a bare ".." is no name', 'attachment; filename=".."', 'запасное.xlsx'],
    ['a trailing slash leaves no name', 'attachment; filename="reports/"', 'запасное.xlsx'],
    ['leading dots would hide the file', 'attachment; filename=".hidden.xlsx"', 'hidden.xlsx'],
    ['control characters removed', `attachment; filename*=UTF-8''ved%0D%0A%00%7F%C2%85.xlsx`, 'ved.xlsx'],
  ];

  it.each(cases)('%s', (_name, header, expected) => {
    expect(fileNameFromContentDisposition(header, 'запасное.xlsx')).toBe(expected);
  });

  it('makes an unsafe fallback safe as well', () => {
    expect(fileNameFromContentDisposition(null, '../выгрузка.xlsx')).toBe('выгрузка.xlsx');
    expect(fileNameFromContentDisposition('attachment; filename=".."', '')).toBe('file');
  });
});
