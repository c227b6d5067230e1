// The path part of the window's address: section, view and the selected row. The literal segment "r" separates
// the row from the view name, so a view slug can never be mistaken for a row identifier.

export interface RoutePath {
  section: string;
  view: string;
  rowId?: string;
}

const ROW_MARK = 'r';

export function buildPath(route: RoutePath): string {
  const base = `/${encodeURIComponent(route.section)}/${encodeURIComponent(route.view)}`;
  if (route.rowId === undefined || route.rowId === '') return base;
  return `${base}/${ROW_MARK}/${encodeURIComponent(route.rowId)}`;
}

function decodePiece(piece: string): string | undefined {
  try {
    return decodeURIComponent(piece);
  } catch {
    return undefined;
  }
}

/**
 * Reads a path of our shape: "/section/view" or "/section/view/r/row". Anything else (fewer pieces, three
 * pieces, a fourth piece without "r" third, a broken percent sequence) is not ours and gives undefined.
 */
export function parsePath(path: string): RoutePath | undefined {
  const raw = path.split('/').filter((piece) => piece !== '');
  const pieces: string[] = [];
  for (const piece of raw) {
    const decoded = decodePiece(piece);
    if (decoded === undefined) return undefined;
    pieces.push(decoded);
  }
  const [section, view, mark, rowId] = pieces;
  if (section === undefined || view === undefined) return undefined;
  if (pieces.length === 2) return { section, view };
  if (pieces.length === 4 && mark === ROW_MARK && rowId !== undefined) {
    return { section, view, rowId };
  }
  return undefined;
}
