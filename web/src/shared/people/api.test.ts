import { describe, expect, it } from 'vitest';

import {
  assignmentPath,
  checkedAssignment,
  duplicatesQueryString,
  employeePath,
  employeesQueryString,
  exportQueryString,
} from './api';
import type { AssignmentOut } from './types';

describe('query strings', () => {
  it('keep the registry parameter order whatever order the record has, and encode Cyrillic', () => {
    expect(
      employeesQueryString({
        offset: 0,
        limit: 50,
        q: 'а б',
        employment_type_id: 't',
        has_debt: true,
        guard_category: 5,
        region: 'Пермь',
        legal_entity_id: 'le',
        site_id: 's',
        status: 'sick',
      }),
    ).toBe(
      '?status=sick&site_id=s&legal_entity_id=le&region=%D0%9F%D0%B5%D1%80%D0%BC%D1%8C&guard_category=5' +
        '&has_debt=true&employment_type_id=t&q=%D0%B0%20%D0%B1&limit=50&offset=0',
    );
  });

  it.each([
    [{}, ''],
    [{ q: '' }, ''],
    [{ q: '   ' }, ''],
    [{ has_debt: false }, '?has_debt=false'],
  ])('%o gives "%s"', (query, expected) => {
    expect(employeesQueryString(query)).toBe(expected);
  });

  it('the export has no paging and no legal entity', () => {
    expect(exportQueryString({ q: 'Ив', status: 'fired' })).toBe('?status=fired&q=%D0%98%D0%B2');
  });

  it('the duplicate check leaves out what was not typed', () => {
    expect(duplicatesQueryString({ phone: '+7 900', passport_series: '', exclude_id: 'e1' })).toBe(
      '?phone=%2B7%20900&exclude_id=e1',
    );
  });

  it('identifiers in paths are percent-encoded', () => {
    expect(employeePath('a/b?c', '/documents')).toBe('/api/v1/employees/a%2Fb%3Fc/documents');
    expect(assignmentPath('x y', '/close')).toBe('/api/v1/assignments/x%20y/close');
  });
});

describe('assignments on arrival', () => {
  const base: AssignmentOut = {
    id: 'a',
    employee_id: 'e',
    employee_name: 'Иванов Иван',
    post_id: 'p',
    post_name: 'КПП',
    site_id: 's',
    site_name: 'Склад',
    legal_entity_id: 'le',
    date_from: '2026-08-01',
    date_to: null,
    rate_mode: 'by_period',
    norm_hours: null,
    version: 1,
  };

  it('keep hidden pay fields absent rather than inventing nulls', () => {
    const checked = checkedAssignment(base);
    expect('hourly_rate' in checked).toBe(false);
    expect('period_amount' in checked).toBe(false);
  });

  it.each([
    [{ period_amount: 8500000.5 }, 'копейки передаются целым числом'],
    [{ hourly_rate: 152.33 }, 'дробная величина передаётся десятичной строкой'],
  ])('refuse %o', (broken, message) => {
    expect(() => checkedAssignment({ ...base, ...broken } as unknown as AssignmentOut)).toThrow(message);
  });
});
