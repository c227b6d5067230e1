import type { ColumnLayout, GridColumn } from './types';

/**
 * The visible columns of a catalogue under a template's layout, in order. Applied once, where rows enter the grid:
 * drawing, keyboard traversal, copying and paste planning all see only this list, so a hidden column can neither
 * leak into the clipboard nor receive pasted values.
 *
 * Codes the catalogue does not know are skipped: the server may know a column this version does not, and a new
 * template must not empty a person's sheet. An `always` column the template does not name keeps its side of the
 * first named column (the name column stays left, the row total right).
 */
export function applyColumnLayout<Row>(
  catalogue: readonly GridColumn<Row>[],
  layout?: ColumnLayout | null,
): GridColumn<Row>[] {
  if (layout === null || layout === undefined) return [...catalogue];

  const positionOf = new Map<string, number>();
  catalogue.forEach((column, position) => {
    positionOf.set(column.id, position);
  });

  const named: number[] = [];
  const isNamed = new Set<number>();
  for (const code of layout.visible) {
    const position = positionOf.get(code);
    // A template naming a code twice would draw two columns under one key; the first mention decides the place.
    if (position === undefined || isNamed.has(position)) continue;
    named.push(position);
    isNamed.add(position);
  }

  const firstNamed = named.length === 0 ? catalogue.length : Math.min(...named);
  const left: number[] = [];
  const right: number[] = [];
  catalogue.forEach((column, position) => {
    if (column.always !== true || isNamed.has(position)) return;
    (position < firstNamed ? left : right).push(position);
  });

  const titles = layout.titles ?? {};
  const visible: GridColumn<Row>[] = [];
  for (const position of [...left, ...named, ...right]) {
    const column = catalogue[position];
    if (column === undefined) continue;
    const title = Object.hasOwn(titles, column.id) ? titles[column.id] : undefined;
    visible.push(title === undefined ? column : { ...column, title });
  }
  return visible;
}
