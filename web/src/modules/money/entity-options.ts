import type { LegalEntityOut } from '@/shared/org/types';

/**
 * Legal entities as a filter or a form offers them: by short name, else by full name. A closed entity is left
 * out unless it is the one already chosen (an old link must still show what it selects).
 */
export function entityOptions(
  entities: readonly LegalEntityOut[] | undefined,
  keep?: string,
): { value: string; label: string }[] {
  return (entities ?? [])
    .filter((entity) => entity.is_active || entity.id === keep)
    .map((entity) => ({
      value: entity.id,
      label: entity.short_name !== null && entity.short_name !== '' ? entity.short_name : entity.name,
    }));
}
