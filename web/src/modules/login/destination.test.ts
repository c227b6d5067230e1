import { describe, expect, it } from 'vitest';

import { destinationAfterSignIn, isInsideAddress } from './destination';

const FINANCE = { roles: ['finance'], permissions: ['core.accountable.view'], employee_id: null };
const NOBODY = { roles: [], permissions: [], employee_id: null };

describe('isInsideAddress', () => {
  it.each([
    { address: '/payroll/timesheet', inside: true },
    { address: '/people/employees/r/7?tab=docs', inside: true },
    { address: '/', inside: true },
    { address: '//evil.example/path', inside: false },
    { address: '/\\evil.example', inside: false },
    { address: '/\t/evil.example', inside: false },
    { address: 'https://evil.example', inside: false },
    { address: 'payroll', inside: false },
    { address: '', inside: false },
    { address: null, inside: false },
    { address: 42, inside: false },
  ])('$address → $inside', ({ address, inside }) => {
    expect(isInsideAddress(address)).toBe(inside);
  });
});

describe('destinationAfterSignIn', () => {
  it.each([
    {
      name: '"next" wins',
      next: '/payroll/timesheet',
      from: '/sites/objects',
      expected: '/payroll/timesheet',
    },
    {
      name: 'a foreign "next" is ignored',
      next: '//evil.example',
      from: '/sites/objects',
      expected: '/sites/objects',
    },
    {
      name: 'then the remembered address',
      next: null,
      from: '/sites/objects?q=x',
      expected: '/sites/objects?q=x',
    },
    { name: 'then the start route', next: null, from: undefined, expected: '/money/accountable' },
  ])('$name', ({ next, from, expected }) => {
    expect(destinationAfterSignIn({ next, from, user: FINANCE })).toBe(expected);
  });

  it('a person with no section lands on "/"', () => {
    expect(destinationAfterSignIn({ next: null, from: null, user: NOBODY })).toBe('/');
  });
});
