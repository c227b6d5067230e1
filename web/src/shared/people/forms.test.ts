import { describe, expect, it } from 'vitest';

import {
  duplicateCheckQuery,
  employeeInFromForm,
  employeePatchFromForm,
  passportHalfTyped,
  type EmployeeEditValues,
} from './forms';

const typed: EmployeeEditValues = {
  lastName: '  Иванов ',
  firstName: 'Иван',
  middleName: '   ',
  phone: ' +7 900 123-45-67 ',
  phoneExtra: '',
  city: 'Пермь',
  personnelNo: '',
  employmentTypeId: null,
  hiredAt: '2026-08-01',
};

describe('the edit sends every field of its form', () => {
  it('emptied fields as null (erased), the rest trimmed; status, passport and birth date absent', () => {
    const patch = employeePatchFromForm(typed, 7);
    expect(patch).toEqual({
      last_name: 'Иванов',
      first_name: 'Иван',
      middle_name: null,
      phone: '+7 900 123-45-67',
      phone_extra: null,
      city: 'Пермь',
      personnel_no: null,
      employment_type_id: null,
      hired_at: '2026-08-01',
      version: 7,
    });
    expect('birth_date' in patch).toBe(false);
  });

  it('without a version the key is absent, not null', () => {
    expect('version' in employeePatchFromForm(typed)).toBe(false);
  });
});

describe('creation', () => {
  it('sends empty optional values as null', () => {
    expect(
      employeeInFromForm({
        lastName: 'Петров ',
        firstName: ' Пётр',
        middleName: '',
        phone: '',
        city: ' ',
        employmentTypeId: 't1',
        hiredAt: null,
        passportSeries: '45 10',
        passportNumber: ' 123456 ',
      }),
    ).toEqual({
      last_name: 'Петров',
      first_name: 'Пётр',
      middle_name: null,
      phone: null,
      city: null,
      employment_type_id: 't1',
      hired_at: null,
      passport_series: '45 10',
      passport_number: '123456',
    });
  });

  it.each([
    ['', '', false],
    ['4510', '', true],
    ['', '123456', true],
    ['4510', '123456', false],
  ])('series "%s" and number "%s": half typed %s', (series, number, half) => {
    expect(passportHalfTyped(series, number)).toBe(half);
  });

  it.each([
    [{ phone: ' ', passportSeries: '', passportNumber: '' }, null],
    [{ phone: '', passportSeries: '4510', passportNumber: '' }, null],
    [{ phone: '8 900', passportSeries: '4510', passportNumber: '' }, { phone: '8 900' }],
    [
      { phone: '', passportSeries: '4510', passportNumber: '123456' },
      { passport_series: '4510', passport_number: '123456' },
    ],
  ])('the duplicate check of %o asks %o', (values, query) => {
    expect(duplicateCheckQuery(values)).toEqual(query);
  });
});
