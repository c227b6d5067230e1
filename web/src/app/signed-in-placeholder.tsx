import { useQuery, useQueryClient } from '@tanstack/react-query';
import { LogOut, RefreshCw } from 'lucide-react';
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';

import { request } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import type { ListResponse } from '@/shared/api/wire';
import { logout } from '@/shared/auth/session';
import { useSession } from '@/shared/auth/use-session';
import { describeError } from '@/shared/errors/describe-error';
import { can } from '@/shared/rbac/permissions';
import { ThemeSwitch } from '@/shared/theme/theme-switch';
import { formatDataAsOf, parseMoment } from '@/shared/time/format';

import { invalidatePrefixes } from './query-cache/query-client';

interface PersonRow {
  id: string;
  display_name?: string;
}

const PEOPLE_SHOWN = 20;

// The signed-in screen until the workspace frame and its sections exist: who is signed in, a short list read
// through the cache (so a restart shows it at once from the stored copy), the theme switch and the sign-out.

function Failure({ error }: { error: unknown }) {
  const { message, next_action: nextAction } = describeError(error);
  return (
    <div role="alert" className="signed-in__failure">
      <p>{message}</p>
      {nextAction !== undefined && <p>{nextAction}</p>}
    </div>
  );
}

function PeopleList() {
  const client = useQueryClient();
  const people = useQuery({
    queryKey: ['people', 'employees', { limit: PEOPLE_SHOWN }],
    queryFn: ({ signal }) =>
      request<ListResponse<PersonRow>>(`/api/v1/employees${queryString({ limit: PEOPLE_SHOWN })}`, {
        signal,
      }),
  });
  const slice = parseMoment(people.data?.generated_at);

  return (
    <section className="signed-in__block" aria-labelledby="signed-in-people">
      <div className="signed-in__block-head">
        <h2 id="signed-in-people" className="signed-in__block-title">
          Люди
        </h2>
        {slice !== null && <span className="signed-in__freshness">{formatDataAsOf(slice, new Date())}</span>}
        <button
          type="button"
          className="signed-in__button"
          onClick={() => {
            void invalidatePrefixes(client, [['people']]);
          }}
        >
          <RefreshCw aria-hidden="true" size={16} />
          Обновить
        </button>
      </div>
      {people.data !== undefined ? (
        <ul className="signed-in__people" aria-labelledby="signed-in-people">
          {people.data.items.map((person) => (
            <li key={person.id}>{person.display_name ?? '—'}</li>
          ))}
        </ul>
      ) : people.isError ? (
        <Failure error={people.error} />
      ) : (
        <p className="signed-in__loading">Загружаем людей…</p>
      )}
    </section>
  );
}

function SignOutButton() {
  const navigate = useNavigate();
  // A state flag lags one render behind a double click; the ref does not, so one sign-out goes out.
  const leaving = useRef(false);
  const [shownLeaving, setShownLeaving] = useState(false);

  async function signOut() {
    if (leaving.current) return;
    leaving.current = true;
    setShownLeaving(true);
    try {
      await logout();
    } finally {
      leaving.current = false;
      setShownLeaving(false);
      void navigate('/login', { replace: true });
    }
  }

  return (
    <>
      {shownLeaving && <span className="signed-in__leaving">Выходим…</span>}
      <button
        type="button"
        className="signed-in__button"
        title="Выйти"
        aria-label="Выйти"
        onClick={() => {
          void signOut();
        }}
      >
        <LogOut aria-hidden="true" size={16} />
      </button>
    </>
  );
}

export function SignedInPlaceholder() {
  const { user, permissions } = useSession();
  return (
    <main className="signed-in">
      <header className="signed-in__head">
        <h1 className="signed-in__title">Тарвел</h1>
        <p className="signed-in__user">{user?.display_name ?? '—'}</p>
        <div className="signed-in__tools">
          <ThemeSwitch />
          <SignOutButton />
        </div>
      </header>
      {can(permissions, 'core.employee.view') ? (
        <PeopleList />
      ) : (
        <p className="signed-in__note">Разделы рабочего места появятся здесь.</p>
      )}
    </main>
  );
}
