import { TriangleExclamationPoint } from 'lucide-react';
import { useEffect, useState } from 'react';

import { ApiError } from '@/shared/api/api-error';
import { requestFile } from '@/shared/api/client';
import { normalizeServerAddress, serverAddress } from '@/shared/api/server-address';
import type { ErrorEnvelope } from '@/shared/api/wire';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { Skeleton } from '@/shared/ui/skeleton';

import './forms.css';

const ABSOLUTE_URL = /^[a-z][a-z\d+.-]*:\/\//i;
// Every path of the server's own API begins here; it is what tells a proxy's prefix from the API's own path.
const API_ROOT = '/api/';

function pathAndQuery(url: string): string {
  if (!ABSOLUTE_URL.test(url)) return url;
  try {
    const parsed = new URL(url);
    return parsed.pathname + parsed.search;
  } catch {
    // Not an address at all: asked for as it came, the server's refusal then says what is wrong.
    return url;
  }
}

function pathOfAddress(address: string): string {
  const normalized = normalizeServerAddress(address);
  if (!ABSOLUTE_URL.test(normalized)) return '';
  try {
    return new URL(normalized).pathname.replace(/\/+$/, '');
  } catch {
    return '';
  }
}

/**
 * What to hand to the API client for a file the server named. The client puts the address in force in front of
 * every path itself (and that address may have changed since the record was written), so only the path and query
 * of a full address are kept. Behind a proxy the address has a path of its own ("https://host/tarvel"), and a
 * server that knows its public prefix names files with it ("/tarvel/api/v1/files/7"): that prefix is taken off
 * here, or the client would ask for "https://host/tarvel/tarvel/api/…". Only a prefix followed by the API's own
 * path counts, so a server whose address path is "/api" keeps the "/api/v1/…" it answered.
 */
export function attachmentPath(url: string, address: string = serverAddress()): string {
  const path = pathAndQuery(url);
  const prefix = pathOfAddress(address);
  return prefix !== '' && path.startsWith(prefix + API_ROOT) ? path.slice(prefix.length) : path;
}

function capitalised(phrase: string): string {
  return phrase.charAt(0).toUpperCase() + phrase.slice(1);
}

export function renderFailure(what: string, error: unknown): ErrorEnvelope {
  if (error instanceof ApiError) return error.envelope;
  const text = error instanceof Error ? error.message : '';
  return {
    code: 'attachment_render_failed',
    message: `Не удалось показать ${what}.`,
    ...(text === '' ? {} : { hint: text }),
    next_action: 'Повторите; если не помогает, откройте запись заново.',
  };
}

export function notAnImage(what: string): ErrorEnvelope {
  return {
    code: 'attachment_not_an_image',
    message: `${capitalised(what)} не открывается как изображение.`,
    hint: 'Похоже, документ приложен не картинкой — например, в pdf.',
    next_action: 'Скачайте его целиком и откройте на компьютере.',
  };
}

type Shown = { kind: 'image'; src: string } | { kind: 'failed'; envelope: ErrorEnvelope; retry: boolean };

interface AttachmentImageProps {
  /** The address the server gave, or nothing. */
  url: string | null | undefined;
  alt: string;
  /** The thing in the accusative: "чек", "скан заявления". */
  что: string;
  /** What to say when the record came without an address. */
  нетАдреса?: string;
}

/**
 * A file already on the server, shown as a picture. It is fetched through the API client because the server
 * wants the access token, which a plain image address would not carry.
 */
export function AttachmentImage({ url, alt, что, нетАдреса }: AttachmentImageProps) {
  const path = url === null || url === undefined || url === '' ? null : attachmentPath(url);
  const [attempt, setAttempt] = useState(0);
  // What is on screen belongs to one address and one attempt; anything older counts as still loading.
  const [shown, setShown] = useState<{ key: string; view: Shown } | null>(null);
  const key = `${path ?? ''}#${String(attempt)}`;

  useEffect(() => {
    if (path === null) return;
    const controller = new AbortController();
    let objectUrl: string | null = null;
    const show = (view: Shown) => {
      setShown({ key, view });
    };
    requestFile(path, { signal: controller.signal })
      .then(({ blob }) => {
        if (blob.type !== '' && !blob.type.startsWith('image/')) {
          show({ kind: 'failed', envelope: notAnImage(что), retry: false });
          return;
        }
        objectUrl = URL.createObjectURL(blob);
        show({ kind: 'image', src: objectUrl });
      })
      .catch((error: unknown) => {
        if (controller.signal.aborted) return;
        show({ kind: 'failed', envelope: renderFailure(что, error), retry: true });
      });
    return () => {
      controller.abort();
      // The bytes stay in memory while the address lives; a window open for days must not collect them.
      if (objectUrl !== null) URL.revokeObjectURL(objectUrl);
    };
  }, [path, key, что]);

  if (path === null) {
    return (
      <p className="attachment__missing" role="status">
        <TriangleExclamationPoint aria-hidden="true" />
        <span>
          {нетАдреса ?? `Адрес файла не пришёл. Запись есть, открыть ${что} нечем — сообщите администратору.`}
        </span>
      </p>
    );
  }
  const view = shown?.key === key ? shown.view : null;
  if (view === null) {
    return (
      <div className="attachment" aria-busy="true">
        <Skeleton height="15rem" />
      </div>
    );
  }
  if (view.kind === 'failed') {
    return (
      <div className="attachment">
        <ErrorBlock envelope={view.envelope}>
          {view.retry && (
            <Button
              size="small"
              onClick={() => {
                setAttempt((current) => current + 1);
              }}
            >
              Показать {что} ещё раз
            </Button>
          )}
        </ErrorBlock>
      </div>
    );
  }
  return (
    <div className="attachment">
      <img
        className="attachment__image"
        src={view.src}
        alt={alt}
        onError={() => {
          // Bytes the engine cannot draw: never its broken-picture icon.
          setShown({ key, view: { kind: 'failed', envelope: notAnImage(что), retry: false } });
        }}
      />
    </div>
  );
}
