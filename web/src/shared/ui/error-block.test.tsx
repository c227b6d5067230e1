import { render, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, expect, it } from 'vitest';

import { describeError } from '@/shared/errors/describe-error';
import { request } from '@/shared/api/client';
import { setServerAddress } from '@/shared/api/server-address';

import { ErrorBlock } from './error-block';

const server = setupServer();

beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
afterEach(() => {
  server.resetHandlers();
});
afterAll(() => {
  server.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress('http://server.test');
});

it('shows a refusal whose hint and next step came in other shapes, instead of breaking the screen', async () => {
  server.use(
    http.post('http://server.test/api/v1/thing', () =>
      HttpResponse.json(
        {
          code: 'validation_failed',
          message: 'Проверьте сумму',
          hint: { text: 'остаток 500,00' },
          next_action: ['исправьте', 'повторите'],
        },
        { status: 422 },
      ),
    ),
  );
  const failure = await request('/api/v1/thing', { body: {} }).catch((error: unknown) => error);

  render(<ErrorBlock envelope={describeError(failure)} />);

  expect(screen.getByRole('alert').textContent).toBe('Проверьте сумму');
});
