import { startRoute } from '@/shared/auth/start-route';
import type { UserPayload } from '@/shared/auth/types';

// Control characters are dropped by the address parser, so "/\t/host" would turn into "//host" on the way.
// eslint-disable-next-line no-control-regex -- matching them is the point
const CONTROL_CHARACTER = /[\u0000-\u001f\u007f]/;

/**
 * An address inside the client: it begins with "/" and not with "//" or "/\" (a browser reads both as the start
 * of another site's address), so a crafted sign-in link cannot send the person elsewhere after sign-in.
 */
export function isInsideAddress(address: unknown): address is string {
  return (
    typeof address === 'string' &&
    address.startsWith('/') &&
    !address.startsWith('//') &&
    !address.startsWith('/\\') &&
    !CONTROL_CHARACTER.test(address)
  );
}

interface Sources {
  /** The "next" parameter of the sign-in address. */
  next: string | null;
  /** The address from which the gate sent the person to sign in. */
  from: unknown;
  user: Pick<UserPayload, 'roles' | 'permissions' | 'employee_id'>;
}

/** Where to go after sign-in; the first source that gives an address wins. */
export function destinationAfterSignIn({ next, from, user }: Sources): string {
  if (isInsideAddress(next)) return next;
  if (isInsideAddress(from)) return from;
  return startRoute(user) ?? '/';
}
