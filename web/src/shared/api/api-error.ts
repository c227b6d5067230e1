import type { ErrorEnvelope } from './wire';

/**
 * Every failure of a server request reaches its caller as this one error, so that screens need one way to show a
 * failure. Its text is the envelope's message, so even code that only knows `Error` shows something a person
 * can read.
 */
export class ApiError extends Error {
  override readonly name = 'ApiError';
  readonly envelope: ErrorEnvelope;
  /** The HTTP status, or null when no response arrived at all. */
  readonly status: number | null;

  constructor(envelope: ErrorEnvelope, status: number | null) {
    super(envelope.message);
    this.envelope = envelope;
    this.status = status;
  }

  get code(): string {
    return this.envelope.code;
  }

  get isNetworkError(): boolean {
    return this.status === null;
  }
}
