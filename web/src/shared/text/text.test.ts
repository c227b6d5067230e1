import { describe, expect, it } from 'vitest';

import { formatPhone } from './phone';
import { countLabel, pluralRu, type PluralForms } from './plural';
import { groupDigits } from './typography';

const objectForms: PluralForms = ['объект', 'объекта', 'объектов'];

describe('pluralRu and countLabel', () => {
  const cases: [count: number, form: string][] = [
    [0, 'объектов'],
    [1, 'объект'],
    [2, 'объекта'],
    [4, 'объекта'],
    [5, 'объектов'],
    [11, 'объектов'],
    [12, 'объектов'],
    [14, 'объектов'],
    [15, 'объектов'],
    [21, 'объект'],
    [22, 'объекта'],
    [25, 'объектов'],
    [101, 'объект'],
    [111, 'объектов'],
    [112, 'объектов'],
    [1001, 'объект'],
    [1011, 'объектов'],
    [-1, 'объект'],
    [-22, 'объекта'],
    [1.5, 'объект'],
    [2.9, 'объекта'],
  ];

  it.each(cases)('%d → %s', (count, form) => {
    expect(pluralRu(count, objectForms)).toBe(form);
    expect(countLabel(count, objectForms)).toBe(`${count}\u00A0${form}`);
  });

  it('prints the count without digit groups', () => {
    expect(countLabel(281, ['человек', 'человека', 'человек'])).toBe('281\u00A0человек');
    expect(countLabel(74, ['заявка', 'заявки', 'заявок'])).toBe('74\u00A0заявки');
    expect(countLabel(12345, objectForms)).toBe('12345\u00A0объектов');
  });
});

describe('formatPhone', () => {
  const cases: [text: string | null | undefined, shown: string | null][] = [
    ['79001234567', '+7 900 123-45-67'],
    ['89001234567', '+7 900 123-45-67'],
    ['+7 (900) 123-45-67', '+7 900 123-45-67'],
    ['8 900 123 45 67', '+7 900 123-45-67'],
    ['9001234567', '9001234567'],
    ['99001234567', '99001234567'],
    ['+375 29 123-45-67', '+375 29 123-45-67'],
    ['790012345678', '790012345678'],
    ['не указан', 'не указан'],
    ['', ''],
    [null, null],
    [undefined, null],
  ];

  it.each(cases)('%j → %j', (text, shown) => {
    expect(formatPhone(text)).toBe(shown);
  });
});

describe('groupDigits', () => {
  const cases: [digits: string, grouped: string][] = [
    ['', ''],
    ['7', '7'],
    ['123', '123'],
    ['1234', '1 234'],
    ['123456', '123 456'],
    ['1234567', '1 234 567'],
  ];

  it.each(cases)('%j → %j', (digits, grouped) => {
    expect(groupDigits(digits)).toBe(grouped.replaceAll(' ', '\u00A0'));
  });
});
