import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { setAccessTokenSource } from '@/shared/api/client';
import { setServerAddress } from '@/shared/api/server-address';

import { AttachmentImage, attachmentPath } from './attachment-image';

const server = setupServer();
const revoked = vi.fn<(url: string) => void>();

beforeAll(() => {
  server.listen({ onUnhandledRequest: 'error' });
});
afterAll(() => {
  server.close();
});
beforeEach(() => {
  localStorage.clear();
  setServerAddress('http://server.test');
  setAccessTokenSource(() => 'access-1');
  Object.assign(URL, { createObjectURL: () => 'blob:receipt', revokeObjectURL: revoked });
});
afterEach(() => {
  server.resetHandlers();
  setAccessTokenSource(null);
  revoked.mockReset();
});

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47]);

describe('attachmentPath', () => {
  it.each([
    ['https://old-address.example/api/v1/files/7/content?size=full', '/api/v1/files/7/content?size=full'],
    ['http://10.0.0.5:8000/api/v1/files/7', '/api/v1/files/7'],
    ['/api/v1/files/7', '/api/v1/files/7'],
  ])('%s → %s', (url, path) => {
    expect(attachmentPath(url)).toBe(path);
  });
});

describe('attachment addresses behind a server address with a path', () => {
  // A server behind a proxy at https://host.test/tarvel may give a file by its full public address, by a path
  // that already carries the proxy's prefix, by a path of its own API, or by the inner name it knows itself by.
  // Whichever it is, the file is asked for exactly once under the address in force.
  const cases: { address: string; url: string; fetched: string }[] = [
    {
      address: 'https://host.test/tarvel',
      url: 'https://host.test/tarvel/api/v1/files/7',
      fetched: 'https://host.test/tarvel/api/v1/files/7',
    },
    {
      address: 'https://host.test/tarvel/',
      url: 'https://host.test/tarvel/api/v1/files/7?size=full',
      fetched: 'https://host.test/tarvel/api/v1/files/7?size=full',
    },
    {
      address: 'https://host.test/tarvel',
      url: '/api/v1/files/7',
      fetched: 'https://host.test/tarvel/api/v1/files/7',
    },
    {
      address: 'https://host.test/tarvel/',
      url: '/tarvel/api/v1/files/7/thumb',
      fetched: 'https://host.test/tarvel/api/v1/files/7/thumb',
    },
    {
      address: 'https://host.test/a/b',
      url: 'http://10.0.0.3:8080/a/b/api/v1/files/7',
      fetched: 'https://host.test/a/b/api/v1/files/7',
    },
    {
      address: 'https://host.test/a/b',
      url: 'http://10.0.0.3:8080/api/v1/files/7',
      fetched: 'https://host.test/a/b/api/v1/files/7',
    },
    // An address whose own path is "/api": its API lives at /api/api/v1, and only a prefix followed by the
    // API's path is the address's own.
    {
      address: 'https://host.test/api',
      url: '/api/v1/files/7',
      fetched: 'https://host.test/api/api/v1/files/7',
    },
    {
      address: 'https://host.test/api',
      url: 'https://host.test/api/api/v1/files/7',
      fetched: 'https://host.test/api/api/v1/files/7',
    },
    {
      address: 'https://host.test',
      url: 'https://host.test/api/v1/files/7',
      fetched: 'https://host.test/api/v1/files/7',
    },
    {
      address: 'https://host.test/',
      url: '/api/v1/files/7',
      fetched: 'https://host.test/api/v1/files/7',
    },
  ];

  it.each(cases)('$address and $url → $fetched', async ({ address, url, fetched }) => {
    setServerAddress(address);
    const asked: string[] = [];
    server.use(
      http.get('*', ({ request }) => {
        asked.push(request.url);
        return new HttpResponse(PNG, { headers: { 'Content-Type': 'image/png' } });
      }),
    );
    render(<AttachmentImage url={url} alt="Чек" что="чек" />);

    expect(await screen.findByRole('img', { name: 'Чек' })).toBeDefined();
    expect(asked).toEqual([fetched]);
  });
});

describe('AttachmentImage', () => {
  it('says that the address is missing instead of loading forever', () => {
    render(<AttachmentImage url={null} alt="Чек" что="чек" />);
    expect(
      screen.getByText('Адрес файла не пришёл. Запись есть, открыть чек нечем — сообщите администратору.'),
    ).toBeDefined();
  });

  it('fetches with the access token from the address in force and shows the picture', async () => {
    let authorization: string | null = null;
    server.use(
      http.get('http://server.test/api/v1/files/7', ({ request }) => {
        authorization = request.headers.get('Authorization');
        return new HttpResponse(PNG, { headers: { 'Content-Type': 'image/png' } });
      }),
    );
    const { unmount } = render(
      <AttachmentImage url="https://somewhere.else/api/v1/files/7" alt="Чек от 15.08.2026" что="чек" />,
    );

    const image = await screen.findByRole('img', { name: 'Чек от 15.08.2026' });
    expect(image.getAttribute('src')).toBe('blob:receipt');
    expect(authorization).toBe('Bearer access-1');
    unmount();
    expect(revoked).toHaveBeenCalledWith('blob:receipt');
  });

  it('shows a PDF as the error for bytes that are not an image, never as a broken picture', async () => {
    server.use(
      http.get('http://server.test/api/v1/files/8', () =>
        HttpResponse.arrayBuffer(new TextEncoder().encode('%PDF-1.7').buffer, {
          headers: { 'Content-Type': 'application/pdf' },
        }),
      ),
    );
    render(<AttachmentImage url="/api/v1/files/8" alt="Скан" что="скан заявления" />);

    const block = await screen.findByRole('alert');
    expect(block.textContent).toContain('Скан заявления не открывается как изображение.');
    expect(block.textContent).toContain('Похоже, документ приложен не картинкой — например, в pdf.');
    expect(block.textContent).toContain('Скачайте его целиком и откройте на компьютере.');
    expect(screen.queryByRole('img')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('shows the server’s refusal and fetches again on "Показать чек ещё раз"', async () => {
    const user = userEvent.setup();
    let calls = 0;
    server.use(
      http.get('http://server.test/api/v1/files/9', () => {
        calls += 1;
        return calls === 1
          ? HttpResponse.json(
              { code: 'not_found', message: 'Файл не найден', next_action: 'обновите список' },
              { status: 404 },
            )
          : new HttpResponse(PNG, { headers: { 'Content-Type': 'image/png' } });
      }),
    );
    render(<AttachmentImage url="/api/v1/files/9" alt="Чек" что="чек" />);

    const block = await screen.findByRole('alert');
    expect(block.textContent).toContain('Файл не найден');
    await user.click(screen.getByRole('button', { name: 'Показать чек ещё раз' }));
    expect(await screen.findByRole('img', { name: 'Чек' })).toBeDefined();
    expect(calls).toBe(2);
  });

  it('tells a fault of the client apart from a server refusal', async () => {
    server.use(
      http.get(
        'http://server.test/api/v1/files/10',
        () => new HttpResponse(PNG, { headers: { 'Content-Type': 'image/png' } }),
      ),
    );
    Object.assign(URL, {
      createObjectURL: () => {
        throw new Error('недостаточно памяти');
      },
    });
    render(<AttachmentImage url="/api/v1/files/10" alt="Чек" что="чек" />);

    const block = await screen.findByRole('alert');
    expect(block.textContent).toContain('Не удалось показать чек.');
    expect(block.textContent).toContain('недостаточно памяти');
    expect(block.textContent).toContain('Повторите; если не помогает, откройте запись заново.');
    expect(screen.getByRole('button', { name: 'Показать чек ещё раз' })).toBeDefined();
  });
});
