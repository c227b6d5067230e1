import { describe, expect, it } from 'vitest';

import { buildPath, parsePath, type RoutePath } from './paths';

describe('buildPath', () => {
  it.each<[RoutePath, string]>([
    [{ section: 'money', view: 'accountable' }, '/money/accountable'],
    [{ section: 'people', view: 'employees', rowId: '42' }, '/people/employees/r/42'],
    [{ section: 'people', view: 'employees', rowId: '' }, '/people/employees'],
    [{ section: 'people', view: 'type-none', rowId: 'a/b c' }, '/people/type-none/r/a%2Fb%20c'],
  ])('%j → %s', (route, expected) => {
    expect(buildPath(route)).toBe(expected);
  });
});

describe('parsePath', () => {
  it.each<[string, RoutePath | undefined]>([
    ['/', undefined],
    ['/money', undefined],
    ['/money/accountable', { section: 'money', view: 'accountable' }],
    ['/money/accountable/', { section: 'money', view: 'accountable' }],
    ['//money//accountable', { section: 'money', view: 'accountable' }],
    ['/money/accountable/extra', undefined],
    ['/people/employees/r/42', { section: 'people', view: 'employees', rowId: '42' }],
    ['/people/employees/x/42', undefined],
    ['/people/employees/r/42/more', undefined],
    ['/people/employees/r/a%2Fb%20c', { section: 'people', view: 'employees', rowId: 'a/b c' }],
    ['/people/%E0%A4%A/r/1', undefined],
  ])('%s', (path, expected) => {
    expect(parsePath(path)).toEqual(expected);
  });

  it.each<RoutePath>([
    { section: 'sites', view: 'objects' },
    { section: 'people', view: 'employees', rowId: '7f1c-uuid' },
    { section: 'hiring', view: 'candidates', rowId: 'имя/с:знаками?' },
  ])('round trip %j', (route) => {
    expect(parsePath(buildPath(route))).toEqual(route);
  });
});
