// Wire shapes of signing in and renewing a session, as the server sends and expects them.

import { ApiError } from '@/shared/api/api-error';
import { unreadableAnswerEnvelope } from '@/shared/api/wire';

export type AuthStatus = 'restoring' | 'authenticated' | 'anonymous';

export type DeviceKind = 'web' | 'desktop' | 'ios' | 'android';

export interface LoginRequest {
  login: string;
  password: string;
  device_kind?: DeviceKind;
  device_name?: string | null;
}

export interface UserPayload {
  id: string;
  display_name: string;
  employee_id?: string | null;
  roles: string[];
  /** Ready-made by the server; the client never derives permissions from roles. */
  permissions: string[];
  hidden_fields: string[];
}

export interface AuthResponse {
  access_token: string;
  refresh_token: string;
  /** Life of the access token, in seconds. */
  expires_in: number;
  /** The phone application's floor; this client does not use it. */
  min_app_version: string;
  demo_banner?: boolean;
  user: UserPayload;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isTextList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((item) => typeof item === 'string');
}

// An absent list of hidden fields means nothing is hidden; refusing the whole sign-in over it would lock the
// person out for a detail.
type WireUser = Omit<UserPayload, 'hidden_fields'> & { hidden_fields?: string[] };

function isWireUser(value: unknown): value is WireUser {
  return (
    isRecord(value) &&
    typeof value.id === 'string' &&
    value.id !== '' &&
    typeof value.display_name === 'string' &&
    isTextList(value.roles) &&
    isTextList(value.permissions) &&
    (value.hidden_fields === undefined || isTextList(value.hidden_fields))
  );
}

/**
 * Checks an answer of sign-in or renewal before the session is built on it. A token that is not text or a life
 * that is not a number would otherwise surface much later as a renewal timer firing in a loop or a request
 * signed with "undefined". A malformed answer fails like an unreadable one: the server answered, but not with
 * something this client understands, so it is no refusal of the renewal token.
 */
export function readAuthResponse(value: unknown): AuthResponse {
  if (
    isRecord(value) &&
    typeof value.access_token === 'string' &&
    value.access_token !== '' &&
    typeof value.refresh_token === 'string' &&
    value.refresh_token !== '' &&
    typeof value.expires_in === 'number' &&
    Number.isFinite(value.expires_in) &&
    isWireUser(value.user)
  ) {
    const { hidden_fields: hidden = [], ...user } = value.user;
    return {
      access_token: value.access_token,
      refresh_token: value.refresh_token,
      expires_in: value.expires_in,
      min_app_version: typeof value.min_app_version === 'string' ? value.min_app_version : '',
      demo_banner: value.demo_banner === true,
      user: { ...user, hidden_fields: hidden },
    };
  }
  throw new ApiError(unreadableAnswerEnvelope(200), 200);
}
