// Clips are vector animations of shape layers whose colours are fractions of one ([r, g, b, a]). They are drawn
// with a near-black line and a green accent of their own: on the dark theme that line would vanish, and green
// means "paid" or "done" in this product, which an empty screen is not. Before a clip plays, every stroke and
// fill takes the theme's colours instead, decided by how dark the original colour is.

/** A colour as fractions of one. */
export type Rgb = readonly [number, number, number];

// Below this sum of the three fractions a colour is the clip's line; anything lighter is its accent.
const DARK_SUM = 0.3;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isColour(value: unknown): value is number[] {
  return Array.isArray(value) && value.length >= 3 && value.every((part) => typeof part === 'number');
}

function themed(colour: number[], line: Rgb, accent: Rgb): number[] {
  const [r = 0, g = 0, b = 0] = colour;
  const chosen = r + g + b < DARK_SUM ? line : accent;
  return [chosen[0], chosen[1], chosen[2], 1];
}

// A colour property is either still ({ a: 0, k: [r, g, b, a] }) or keyframed ({ a: 1, k: [{ s, e? }, …] }).
function recolourProperty(property: unknown, line: Rgb, accent: Rgb): void {
  if (!isRecord(property)) return;
  const { k } = property;
  if (isColour(k)) {
    property.k = themed(k, line, accent);
    return;
  }
  if (!Array.isArray(k)) return;
  for (const keyframe of k) {
    if (!isRecord(keyframe)) continue;
    if (isColour(keyframe.s)) keyframe.s = themed(keyframe.s, line, accent);
    if (isColour(keyframe.e)) keyframe.e = themed(keyframe.e, line, accent);
  }
}

function walk(node: unknown, line: Rgb, accent: Rgb): void {
  if (Array.isArray(node)) {
    for (const item of node) walk(item, line, accent);
    return;
  }
  if (!isRecord(node)) return;
  if (node.ty === 'st' || node.ty === 'fl') recolourProperty(node.c, line, accent);
  // Layers, groups and precompositions nest shapes at any depth.
  for (const value of Object.values(node)) {
    if (typeof value === 'object' && value !== null) walk(value, line, accent);
  }
}

/**
 * A copy of the clip with every stroke and fill in the theme's colours: dark ones become the line colour, the
 * rest the accent, all fully opaque. Without an accent the line colour serves for both.
 */
export function recolourClip<Clip>(clip: Clip, line: Rgb, accent: Rgb | null): Clip {
  const copy = structuredClone(clip);
  walk(copy, line, accent ?? line);
  return copy;
}

const RGB_FUNCTION = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)/i;
const HEX = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i;

/**
 * A colour as the engine reports it (computed "rgb(158, 165, 178)", or a custom property's "#7c4ff2") in
 * fractions of one; null for anything else, such as an empty property.
 */
export function colourFractions(text: string): Rgb | null {
  const css = text.trim();
  const rgb = RGB_FUNCTION.exec(css);
  if (rgb !== null) {
    const channel = (digits: string | undefined) => Number(digits) / 255;
    const colour: Rgb = [channel(rgb[1]), channel(rgb[2]), channel(rgb[3])];
    return colour.every((part) => Number.isFinite(part) && part <= 1) ? colour : null;
  }
  const hex = HEX.exec(css)?.[1];
  if (hex === undefined) return null;
  const full = hex.length === 3 ? hex.replace(/./g, '$&$&') : hex;
  const channel = (at: number) => parseInt(full.slice(at, at + 2), 16) / 255;
  return [channel(0), channel(2), channel(4)];
}

/**
 * The picture's colours as drawn on the page now: the line is the picture's text colour (the theme's
 * illustration colour), the accent the theme's primary colour, handed down as a custom property.
 */
export function pictureColours(element: Element): { line: Rgb | null; accent: Rgb | null } {
  const style = getComputedStyle(element);
  return {
    line: colourFractions(style.color),
    accent: colourFractions(style.getPropertyValue('--empty-picture-accent')),
  };
}
