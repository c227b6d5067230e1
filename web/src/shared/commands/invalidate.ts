import { hashKey, type Query, type QueryClient, type QueryKey } from '@tanstack/react-query';

/**
 * True when `prefix` is the first segments of `key`, segment by segment; a record segment matches only a record
 * with the same members (in any order).
 */
export function keyStartsWith(key: QueryKey, prefix: QueryKey): boolean {
  return (
    prefix.length <= key.length &&
    prefix.every((segment, index) => hashKey([segment]) === hashKey([key[index]]))
  );
}

/**
 * Marks every cache entry under any of the prefixes stale after a command: entries a screen shows are fetched
 * again at once, the others when next shown. Segment equality is exact on purpose: the library's own partial
 * matching treats a record segment as a prefix of any larger record, and would mark unrelated filtered lists.
 */
export function invalidatePrefixes(client: QueryClient, prefixes: readonly QueryKey[]): Promise<void> {
  if (prefixes.length === 0) return Promise.resolve();
  return client.invalidateQueries({
    predicate: (query: Query) => prefixes.some((prefix) => keyStartsWith(query.queryKey, prefix)),
  });
}
