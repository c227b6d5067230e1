import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';

import type { ListResponse } from '@/shared/api/wire';

import * as api from './api';
import type { EmployeeOut, EmployeeStatus } from './types';
import { lookupQuery, pickerRows, useЛюдиДляВыбора } from './use-people-picker';

function row(id: string, status: EmployeeStatus = 'reserve'): EmployeeOut {
  return { id, display_name: id, status } as EmployeeOut;
}

function answer(items: EmployeeOut[]): ListResponse<EmployeeOut> {
  return { items, total: items.length, generated_at: '2026-08-15T10:00:00Z' };
}

describe('the picker request and rows', () => {
  it.each([
    ['', { limit: 50 }],
    ['   ', { limit: 50 }],
    [' Ив ', { q: 'Ив', limit: 50 }],
  ])('"%s" asks %o', (q, expected) => {
    expect(lookupQuery(q)).toEqual(expected);
  });

  it('drops fired people and never offers more than 50', () => {
    const many = Array.from({ length: 60 }, (_, i) => row(`e${i}`, i % 10 === 0 ? 'fired' : 'on_shift'));
    const rows = pickerRows(answer(many));
    expect(rows).toHaveLength(50);
    expect(rows.some((r) => r.status === 'fired')).toBe(false);
    expect(pickerRows(undefined)).toEqual([]);
  });
});

describe('useЛюдиДляВыбора', () => {
  it('keeps the previous rows while the next search loads', async () => {
    let release: (value: ListResponse<EmployeeOut>) => void = () => undefined;
    const list = vi.spyOn(api, 'listEmployees').mockImplementation((query) =>
      query.q === 'Ив'
        ? Promise.resolve(answer([row('Иванов'), row('Ивлев', 'fired')]))
        : new Promise((resolve) => {
            release = resolve;
          }),
    );
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    const { result, rerender } = renderHook(({ q }) => useЛюдиДляВыбора(q), {
      wrapper,
      initialProps: { q: 'Ив' },
    });
    await waitFor(() => {
      expect(result.current.rows.map((r) => r.id)).toEqual(['Иванов']);
    });

    rerender({ q: 'Иван' });
    await waitFor(() => {
      expect(result.current.refreshing).toBe(true);
    });
    expect(result.current.rows.map((r) => r.id)).toEqual(['Иванов']);
    expect(list).toHaveBeenLastCalledWith({ q: 'Иван', limit: 50 }, expect.anything());

    release(answer([row('Иванова')]));
    await waitFor(() => {
      expect(result.current.rows.map((r) => r.id)).toEqual(['Иванова']);
    });
    expect(result.current.refreshing).toBe(false);
  });
});
