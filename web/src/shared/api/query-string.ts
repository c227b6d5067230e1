export type QueryScalar = string | number | boolean;
export type QueryValue = QueryScalar | readonly (QueryScalar | null | undefined)[] | null | undefined;

function asText(key: string, value: QueryScalar): string {
  if (typeof value === 'number' && !Number.isFinite(value)) {
    // "NaN" or "Infinity" in an address is a fault upstream (a failed parse, a division by zero); sending it
    // would turn a client fault into a puzzling refusal from the server.
    throw new Error(`параметр запроса «${key}» — не число: ${String(value)}`);
  }
  return encodeURIComponent(String(value));
}

function isList(value: QueryValue): value is readonly (QueryScalar | null | undefined)[] {
  return Array.isArray(value);
}

/**
 * The query part of an address. Absent and null values are left out rather than sent as "undefined" or "null",
 * which the server would take as literal text; lists repeat the key because the server reads repeated keys and
 * would take "a,b" as one value. Parameters go out in the order given, so the same filter gives the same address.
 */
export function queryString(parameters: Readonly<Record<string, QueryValue>>): string {
  const pairs: string[] = [];
  for (const [key, value] of Object.entries(parameters)) {
    if (value === null || value === undefined) continue;
    const values: readonly (QueryScalar | null | undefined)[] = isList(value) ? value : [value];
    for (const one of values) {
      if (one === null || one === undefined) continue;
      pairs.push(`${key}=${asText(key, one)}`);
    }
  }
  return pairs.length === 0 ? '' : `?${pairs.join('&')}`;
}
