// Success phrases of server commands. A command declares its phrase once, next to its own definition, and one
// shared success handler (the query cache's hook on every successful command) shows it as a toast. Phrases are
// never written into screens by hand: they would be forgotten in half of them and the wording would drift.
//
// A declaration is selective: only where the outcome is not seen where the person looks. A command without one
// succeeds silently, and that is its screen's decision.
//
//   useMutation({ mutationFn: issueCash, meta: { ...подтверждение('Деньги выданы') } });
//   meta: { ...подтверждение((_input, answer: { updated: number }) =>
//     answer.updated === 1 ? 'Статус изменён' : `Статус изменён у ${answer.updated}`) }

/** What happened, in one short phrase ("Ведомость закрыта", never "Успех"), and an optional detail. */
export interface Подтверждение {
  что: string;
  подробность?: string;
}

/**
 * Computes the phrase from the command's input and the server's answer; nothing means silence for this outcome.
 * The types of input and answer are the command's own: the declaration sits next to the command that knows them.
 */
export type ПравилоПодтверждения<Input = never, Answer = never> = (
  input: Input,
  answer: Answer,
) => string | null | undefined;

const KEY = 'подтверждение';

/** The metadata entry to spread into a command's `meta`. A function, so the key's name cannot drift. */
export function подтверждение<Input = never, Answer = never>(
  phrase: string | ПравилоПодтверждения<Input, Answer>,
  detail?: string,
): Record<typeof KEY, unknown> {
  const detailPart = detail === undefined ? {} : { подробность: detail };
  return {
    [KEY]: typeof phrase === 'function' ? { правило: phrase, ...detailPart } : { что: phrase, ...detailPart },
  };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

function withDetail(what: string, detail: unknown): Подтверждение {
  return typeof detail === 'string' ? { что: what, подробность: detail } : { что: what };
}

/**
 * The confirmation a successful command asks for, or null. Metadata of any other shape gives nothing: the
 * metadata travel through the cache as plain data, and a stray value must not show a toast nor break the command.
 */
export function изМеты(meta: unknown, input: unknown, answer: unknown): Подтверждение | null {
  if (!isRecord(meta)) return null;
  const entry = meta[KEY];
  if (!isRecord(entry)) return null;
  const rule = entry.правило;
  if (typeof rule === 'function') {
    // The rule was declared together with the command that produced this input and answer.
    const phrase: unknown = (rule as (input: unknown, answer: unknown) => unknown)(input, answer);
    return nonEmptyText(phrase) ? withDetail(phrase, entry.подробность) : null;
  }
  return nonEmptyText(entry.что) ? withDetail(entry.что, entry.подробность) : null;
}

export type ПоказПодтверждения = (confirmation: Подтверждение) => void;

let installedDisplay: ПоказПодтверждения | null = null;

/**
 * Installs the display of confirmations (the toast area does at start) or removes it (null). The success handler
 * lives outside the interface tree and reaches the toasts only through this.
 */
export function назначитьПоказ(display: ПоказПодтверждения | null): void {
  installedDisplay = display;
}

/** Hands a confirmation to the installed display; without one it is dropped silently. */
export function подтвердить(confirmation: Подтверждение): void {
  installedDisplay?.(confirmation);
}

/** The one handler the query cache calls after every successful command. */
export function подтвердитьКоманду(meta: unknown, input: unknown, answer: unknown): void {
  const confirmation = изМеты(meta, input, answer);
  if (confirmation !== null) подтвердить(confirmation);
}
