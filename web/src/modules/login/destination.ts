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
  /** Whose screen that address was: the person signed in last on this computer, or null when nobody is known. */
  fromUser?: unknown;
  user: Pick<UserPayload, 'id' | 'roles' | 'permissions' | 'employee_id'>;
}

/**
 * Where to go after sign-in; the first source that gives an address wins. The address the gate remembered is
 * the screen of the person who was signed in then: on a shared computer the next person must not open on the
 * previous one's record, so it is followed only by the same person, or when nobody was known here.
 */
export function destinationAfterSignIn({ next, from, fromUser, user }: Sources): string {
  if (isInsideAddress(next)) return next;
  const anotherPersons = typeof fromUser === 'string' && fromUser !== user.id;
  if (isInsideAddress(from) && !anotherPersons) return from;
  return startRoute(user) ?? '/';
}
