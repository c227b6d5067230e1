import { Navigate, Outlet, useLocation } from 'react-router';

import { lastSignedInUser, sessionServes } from '@/shared/auth/session';
import { useSession } from '@/shared/auth/use-session';

/** What the sign-in screen learns from the gate: the address the person was sent away from, and whose it was. */
export interface SentToSignIn {
  from: string;
  /** The person last signed in on this computer, whose screen that was; null when nobody is known. */
  fromUser: string | null;
}

// The page itself, in the browser and as the desktop window opens it: coming back to it after sign-in would
// only be a detour past the person's own start screen.
const ENTRY_PATHS = new Set(['/', '/index.html']);

/**
 * The gate in front of the protected area. While the previous session is being restored it shows a waiting
 * line, never the sign-in screen, so nothing flickers on start. Without a session at the server in force it
 * sends the person to sign in, remembering where they were, so they come back to the same screen.
 */
export function ProtectedGate() {
  const session = useSession();
  const location = useLocation();

  if (session.status === 'restoring') {
    return (
      <main className="session-wait">
        <p role="status">Открываем прошлую сессию…</p>
      </main>
    );
  }
  if (!sessionServes(session)) {
    const state: SentToSignIn | null = ENTRY_PATHS.has(location.pathname)
      ? null
      : { from: `${location.pathname}${location.search}`, fromUser: lastSignedInUser() };
    return <Navigate to="/login" replace state={state} />;
  }
  return <Outlet />;
}
