import { describe, expect, it } from 'vitest';

import { destinationAfterSignIn, isInsideAddress } from './destination';

const FINANCE = {
  id: 'user-a',
  roles: ['finance'],
  permissions: ['core.accountable.view'],
  employee_id: null,
};
const NOBODY = { id: 'user-n', roles: [], permissions: [], employee_id: null };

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

  // The remembered address is the screen of whoever was signed in when the gate sent them away; the person
  // signing in is user-a.
  it.each([
    {
      name: 'the same person comes back to the address',
      next: null,
      fromUser: 'user-a',
      expected: '/people/employees/r/7?tab=docs',
    },
    {
      name: 'another person lands on their own start screen',
      next: null,
      fromUser: 'user-b',
      expected: '/money/accountable',
    },
    {
      name: 'with nobody known on this computer the address is nobody’s and is followed',
      next: null,
      fromUser: null,
      expected: '/people/employees/r/7?tab=docs',
    },
    {
      name: '"next" still wins for another person',
      next: '/payroll/timesheet',
      fromUser: 'user-b',
      expected: '/payroll/timesheet',
    },
    {
      name: 'a foreign "next" is still ignored, and another person’s address too',
      next: '//evil.example',
      fromUser: 'user-b',
      expected: '/money/accountable',
    },
  ])('$name', ({ next, fromUser, expected }) => {
    expect(
      destinationAfterSignIn({ next, from: '/people/employees/r/7?tab=docs', fromUser, user: FINANCE }),
    ).toBe(expected);
  });
});
