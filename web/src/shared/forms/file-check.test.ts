import { describe, expect, it } from 'vitest';

import { fileRefusal, fileRefusalText, kilobytes, type PickedFile } from './file-check';

const MB = 1024 * 1024;

describe('fileRefusal', () => {
  it.each<[string, PickedFile, ReturnType<typeof fileRefusal>]>([
    ['a JPEG photo', { name: 'чек.jpg', type: 'image/jpeg', size: 3 * MB }, null],
    ['a PNG', { name: 'скан.PNG', type: 'image/png', size: 1000 }, null],
    ['a WebP', { name: 'a.webp', type: 'image/webp', size: 1000 }, null],
    ['a PDF', { name: 'заявление.pdf', type: 'application/pdf', size: 1000 }, null],
    ['a PDF the system could not type', { name: 'заявление.pdf', type: '', size: 1000 }, null],
    ['an iPhone photo', { name: 'IMG_0001.HEIC', type: 'image/heic', size: 2 * MB }, 'heic'],
    ['an iPhone photo without a type', { name: 'IMG_0001.heif', type: '', size: 2 * MB }, 'heic'],
    ['a spreadsheet', { name: 'отчёт.xlsx', type: 'application/vnd.ms-excel', size: 1000 }, 'wrong_type'],
    ['a GIF', { name: 'a.gif', type: 'image/gif', size: 1000 }, 'wrong_type'],
    ['an untyped file without extension', { name: 'scan', type: '', size: 1000 }, 'wrong_type'],
    ['an empty file', { name: 'чек.jpg', type: 'image/jpeg', size: 0 }, 'empty'],
    ['exactly at the limit', { name: 'a.jpg', type: 'image/jpeg', size: 20 * MB }, null],
    ['one byte over the limit', { name: 'a.jpg', type: 'image/jpeg', size: 20 * MB + 1 }, 'too_large'],
  ])('%s', (_, file, refusal) => {
    expect(fileRefusal(file)).toBe(refusal);
  });

  it('takes a smaller limit from the form', () => {
    expect(fileRefusal({ name: 'a.jpg', type: 'image/jpeg', size: 2 * MB }, MB)).toBe('too_large');
  });
});

describe('fileRefusalText', () => {
  it('names the file and the way out', () => {
    const big = { name: 'чек.jpg', type: 'image/jpeg', size: 20 * MB + 1 };
    // Just over the limit must not read as "20 МБ out of 20 МБ".
    expect(fileRefusalText('too_large', big)).toBe(
      '«чек.jpg» весит 21 МБ, а принимается не больше 20 МБ. Уменьшите снимок или сохраните документ в меньшем размере.',
    );
    expect(fileRefusalText('wrong_type', { name: 'a.gif', type: 'image/gif', size: 1 })).toBe(
      '«a.gif» не подходит: принимаются jpeg, png, webp и pdf.',
    );
    expect(fileRefusalText('heic', { name: 'IMG.HEIC', type: 'image/heic', size: 1 })).toBe(
      '«IMG.HEIC» — снимок с айфона в формате HEIC, его не принимаем. Сохраните его как jpeg и выберите снова.',
    );
  });
});

describe('kilobytes', () => {
  it.each([
    [0, '0 КБ'],
    [511, '0 КБ'],
    [512, '1 КБ'],
    [1536, '2 КБ'],
    [3 * MB, '3072 КБ'],
  ])('%i bytes read %j', (bytes, text) => {
    expect(kilobytes(bytes)).toBe(text);
  });
});
