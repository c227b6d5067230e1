import { Navigate } from 'react-router';

import { startRoute } from '@/shared/auth/start-route';
import { useSession } from '@/shared/auth/use-session';

import { NoSectionsAssigned } from './route-explanations';

/**
 * "/" leads to the person's start screen, replacing the history entry so Back does not bounce through it. With
 * no section at all it explains that, inside the frame: never a blank screen and never a loop to sign-in.
 */
export function StartRedirect() {
  const { user } = useSession();
  const target = user === null ? null : startRoute(user);
  if (target === null) return <NoSectionsAssigned />;
  return <Navigate to={target} replace />;
}
