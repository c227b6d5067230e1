// Shapes that every endpoint shares: the one shape of a failure, the list answer, and the two ways numbers
// travel. Endpoint types are built from these, so a screen never has to guess how an amount or a refusal looks.

/**
 * The one shape of every failure, whether the server wrote it or the client made it up because no usable answer
 * came. Screens show `message`, then `hint` and `next_action`; forms mark the inputs named in `fields`. An
 * envelope from the server is kept with all its members, including ones this type does not name, except an
 * optional member of the wrong shape (see {@link envelopeOf}).
 */
export interface ErrorEnvelope {
  code: string;
  message: string;
  hint?: string;
  next_action?: string;
  fields?: Record<string, string>;
  details?: Record<string, unknown>;
}

export interface ListResponse<Item> {
  items: Item[];
  total: number;
  /** When the server took the snapshot; freshness labels take their time from here, never from our clock. */
  generated_at: string;
}

/** No response arrived at all: the server is down, the address is wrong, or the network is gone. */
export const NETWORK_ENVELOPE: Readonly<ErrorEnvelope> = Object.freeze({
  code: 'network_error',
  message: 'нет связи с сервером',
  next_action: 'проверьте сеть и повторите',
});

/** A refusal without an envelope of its own, typically a proxy's HTML page in front of the server. */
export function syntheticEnvelope(status: number): ErrorEnvelope {
  return {
    code: `http_${status}`,
    message: 'сервер ответил ошибкой без пояснения',
    next_action: 'повторите действие; не помогло — сообщите администратору',
  };
}

/** A success status whose body is not the JSON the client asked for (a captive portal, a web page at that address). */
export function unreadableAnswerEnvelope(status: number): ErrorEnvelope {
  return {
    code: 'unreadable_response',
    message: 'сервер прислал ответ, который программа не понимает',
    hint: `Ответ со статусом ${status} не похож на ответ сервера Тарвела.`,
    next_action: 'проверьте адрес сервера; не помогло — сообщите администратору',
  };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The field messages that are texts; null when none is, so that a form never reads a number as a message. */
function fieldMessages(value: unknown): Record<string, string> | null {
  if (!isRecord(value)) return null;
  const messages = Object.entries(value).filter(
    (entry): entry is [string, string] => typeof entry[1] === 'string',
  );
  return messages.length === 0 ? null : Object.fromEntries(messages);
}

/**
 * A failure body as an envelope, or null when it is none. Only `code` and `message` are required to trust a body
 * as an envelope; the optional members are checked here, on arrival, because screens put `hint` and
 * `next_action` on screen as text and forms read `fields` as messages, and a member of another shape (a number,
 * a list, an object) would break the very screen that should explain the refusal. Such a member is dropped;
 * everything else, members this type does not name included, rides along as sent.
 */
export function envelopeOf(value: unknown): ErrorEnvelope | null {
  if (!isRecord(value) || typeof value.code !== 'string' || typeof value.message !== 'string') return null;
  const { hint, next_action, fields, details, ...rest } = value;
  const envelope: ErrorEnvelope = { ...rest, code: value.code, message: value.message };
  if (typeof hint === 'string') envelope.hint = hint;
  if (typeof next_action === 'string') envelope.next_action = next_action;
  const messages = fieldMessages(fields);
  if (messages !== null) envelope.fields = messages;
  if (isRecord(details)) envelope.details = details;
  return envelope;
}

declare const kopecksBrand: unique symbol;
declare const decimalBrand: unique symbol;

/**
 * Money as a whole number of kopecks. The brand keeps a plain number (a sum typed by a person, a float from some
 * arithmetic) from passing as money without going through {@link toKopecks}.
 */
export type Kopecks = number & { readonly [kopecksBrand]: true };

/** Rates, hours and percentages as exact decimal text, e.g. "152.329749"; never a float. */
export type DecimalString = string & { readonly [decimalBrand]: true };

function shown(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'object' && value !== null) {
    try {
      return JSON.stringify(value);
    } catch {
      return Object.prototype.toString.call(value);
    }
  }
  return String(value);
}

/**
 * Beyond 2^53 − 1 a JSON number no longer holds every whole value, so two different sums could arrive as the
 * same number; fractions of a kopeck do not exist in the books. Either is a broken answer, not something to round.
 */
export function toKopecks(value: unknown): Kopecks {
  if (typeof value !== 'number' || !Number.isSafeInteger(value)) {
    throw new Error(`копейки передаются целым числом, получено ${shown(value)}`);
  }
  return value as Kopecks;
}

// No plus sign, exponent, comma, or bare point: the server's decimal type rejects them, and "1e3" or "1,5" would
// be read differently by different parsers.
const DECIMAL = /^-?[0-9]+(?:\.[0-9]+)?$/;

export function toDecimalString(value: unknown): DecimalString {
  if (typeof value !== 'string' || !DECIMAL.test(value)) {
    throw new Error(`дробная величина передаётся десятичной строкой, получено «${shown(value)}»`);
  }
  return value as DecimalString;
}

/**
 * A copy of an answer's record with the named money keys checked as kopecks: a float where kopecks belong is a
 * broken answer, and failing the read is better than showing a wrong figure. Absent keys (pay the role may not
 * see) stay absent.
 */
export function checkedMoney<T extends object>(record: T, keys: readonly (keyof T)[]): T {
  const out: T = { ...record };
  for (const key of keys) {
    const value = record[key];
    if (value !== undefined && value !== null) out[key] = toKopecks(value) as T[keyof T];
  }
  return out;
}
