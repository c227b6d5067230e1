// One density preset gives a list or grid its row height; the classes in density.css set the same heights as the
// variable --tarvel-row-h. The virtual grid needs the figure in script as well, because a virtual row size that
// differs from the drawn row by even a pixel puts the cursor on a row other than the one seen.

export type Density = 'compact' | 'regular' | 'comfortable';

/**
 * 28 px is the working height of the sheets, 30 is for medium lists, 32 is the limit below which hitting a row
 * with the mouse becomes luck.
 */
export const ROW_HEIGHT_PX: Readonly<Record<Density, number>> = {
  compact: 28,
  regular: 30,
  comfortable: 32,
};

export function densityClass(density: Density): string {
  return `density-${density}`;
}
