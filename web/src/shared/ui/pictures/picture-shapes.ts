// The empty-state pictures, drawn once as data. The still picture (an SVG drawn at once) and the animated clip
// (built only when an animated picture is actually shown) are both made from these shapes, so the last frame of
// a clip is exactly the still picture it replaces and the two can never drift apart.
//
// The box is 128 × 128. Lines are thin on purpose: the picture sits beside a title and a sentence that carry the
// meaning, and must not outshout them.

/** The closed set of pictures. A new empty state takes one of these rather than an eleventh. */
export type ИмяКартинки =
  | 'деньги'
  | 'заявки'
  | 'расход'
  | 'период'
  | 'обмен'
  | 'люди'
  | 'спокойно'
  | 'переписка'
  | 'заметки'
  | 'помощник';

export const PICTURE_SIZE = 128;
export const LINE_WIDTH = 2;

/** "line" takes the theme's illustration colour, "accent" the primary colour. */
export type ShapeRole = 'line' | 'accent';

export type Shape =
  | { kind: 'rect'; x: number; y: number; w: number; h: number; r: number }
  | { kind: 'circle'; cx: number; cy: number; r: number }
  /** Absolute M, L, C and Z commands only. */
  | { kind: 'path'; d: string };

/**
 * How a shape enters the clip: "draw" traces its outline, "pop" grows it from its centre, "rise" floats it up
 * into place. `at` is the first frame of the entrance, at 30 frames a second.
 */
export interface Motion {
  style: 'draw' | 'pop' | 'rise';
  at: number;
}

export interface PictureShape {
  shape: Shape;
  role: ShapeRole;
  /** Filled rather than outlined (small dots). */
  filled?: boolean;
  /** Only the animated pictures give their shapes an entrance. */
  motion?: Motion;
}

export interface Picture {
  animated: boolean;
  shapes: readonly PictureShape[];
}

const rect = (x: number, y: number, w: number, h: number, r: number): Shape => ({
  kind: 'rect',
  x,
  y,
  w,
  h,
  r,
});
const circle = (cx: number, cy: number, r: number): Shape => ({ kind: 'circle', cx, cy, r });
const path = (d: string): Shape => ({ kind: 'path', d });

const draw = (at: number): Motion => ({ style: 'draw', at });
const pop = (at: number): Motion => ({ style: 'pop', at });
const rise = (at: number): Motion => ({ style: 'rise', at });

export const PICTURES: Readonly<Record<ИмяКартинки, Picture>> = {
  // An empty wallet, its last coin floating away.
  деньги: {
    animated: true,
    shapes: [
      { shape: rect(18, 44, 84, 56, 10), role: 'line', motion: draw(0) },
      { shape: path('M26 44 L80 26 C84 25 87 27 88 31 L92 44'), role: 'line', motion: draw(6) },
      { shape: rect(78, 62, 30, 20, 6), role: 'line', motion: draw(14) },
      { shape: circle(89, 72, 3.5), role: 'accent', filled: true, motion: pop(28) },
      { shape: circle(42, 20, 7), role: 'accent', motion: rise(22) },
    ],
  },
  // A clipboard with a bookmark.
  заявки: {
    animated: true,
    shapes: [
      { shape: rect(30, 22, 68, 88, 8), role: 'line', motion: draw(0) },
      { shape: rect(48, 16, 32, 12, 4), role: 'line', motion: draw(8) },
      {
        shape: path('M42 50 L72 50 M42 62 L86 62 M42 74 L80 74 M42 86 L66 86'),
        role: 'line',
        motion: draw(14),
      },
      { shape: path('M82 22 L82 44 L87 39 L92 44 L92 22'), role: 'accent', motion: draw(26) },
    ],
  },
  // A bill broken down by items, with its total.
  расход: {
    animated: false,
    shapes: [
      {
        shape: path(
          'M34 18 L94 18 L94 106 L88 101 L82 106 L76 101 L70 106 L64 101 L58 106 L52 101 L46 106 L40 101 L34 106 Z',
        ),
        role: 'line',
      },
      {
        shape: path('M44 34 L64 34 M76 34 L84 34 M44 48 L60 48 M76 48 L84 48 M44 62 L66 62 M76 62 L84 62'),
        role: 'line',
      },
      { shape: path('M44 76 L84 76'), role: 'line' },
      { shape: path('M44 88 L58 88 M72 88 L84 88'), role: 'accent' },
    ],
  },
  // A month's summary: a sheet with a small bar chart.
  период: {
    animated: false,
    shapes: [
      { shape: rect(24, 20, 80, 88, 8), role: 'line' },
      { shape: path('M24 38 L104 38 M36 29 L64 29'), role: 'line' },
      { shape: path('M36 96 L92 96'), role: 'line' },
      { shape: rect(40, 74, 8, 16, 2), role: 'accent' },
      { shape: rect(54, 60, 8, 30, 2), role: 'accent' },
      { shape: rect(68, 66, 8, 24, 2), role: 'accent' },
      { shape: rect(82, 52, 8, 38, 2), role: 'line' },
    ],
  },
  // An exchange: two arrows going opposite ways.
  обмен: {
    animated: false,
    shapes: [
      { shape: circle(64, 64, 50), role: 'line' },
      { shape: path('M34 52 L92 52 M80 40 L92 52 L80 64'), role: 'line' },
      { shape: path('M94 78 L36 78 M48 66 L36 78 L48 90'), role: 'accent' },
    ],
  },
  // A portrait in its frame.
  люди: {
    animated: true,
    shapes: [
      { shape: rect(26, 16, 76, 96, 10), role: 'line', motion: draw(0) },
      { shape: circle(64, 50, 14), role: 'line', motion: draw(10) },
      { shape: path('M40 92 C40 76 52 70 64 70 C76 70 88 76 88 92'), role: 'line', motion: draw(18) },
      { shape: path('M50 102 L78 102'), role: 'accent', motion: draw(28) },
    ],
  },
  // A desk with a monitor and a cup: nothing is waiting.
  спокойно: {
    animated: true,
    shapes: [
      { shape: path('M10 98 L118 98'), role: 'line', motion: draw(0) },
      { shape: rect(20, 30, 64, 44, 6), role: 'line', motion: draw(4) },
      { shape: path('M52 74 L52 88 M40 88 L64 88'), role: 'line', motion: draw(12) },
      {
        shape: path('M90 78 L106 78 L106 92 C106 95 104 98 101 98 L95 98 C92 98 90 95 90 92 Z'),
        role: 'line',
        motion: draw(16),
      },
      { shape: path('M106 82 C112 82 112 90 106 90'), role: 'line', motion: draw(22) },
      {
        shape: path('M94 70 C91 66 97 62 94 58 M102 70 C99 66 105 62 102 58'),
        role: 'accent',
        motion: draw(26),
      },
      { shape: path('M42 52 L49 59 L62 46'), role: 'accent', motion: draw(32) },
    ],
  },
  // Two speech bubbles, the second one still being typed.
  переписка: {
    animated: true,
    shapes: [
      {
        shape: path(
          'M24 22 L74 22 C78 22 80 24 80 28 L80 56 C80 60 78 62 74 62 L40 62 L28 72 L30 62 L24 62 C20 62 18 60 18 56 L18 28 C18 24 20 22 24 22 Z',
        ),
        role: 'line',
        motion: draw(0),
      },
      { shape: path('M30 36 L66 36 M30 48 L56 48'), role: 'line', motion: draw(10) },
      {
        shape: path(
          'M54 68 L104 68 C108 68 110 70 110 74 L110 96 C110 100 108 102 104 102 L100 102 L102 112 L90 102 L54 102 C50 102 48 100 48 96 L48 74 C48 70 50 68 54 68 Z',
        ),
        role: 'line',
        motion: draw(14),
      },
      { shape: circle(68, 85, 3), role: 'accent', filled: true, motion: pop(26) },
      { shape: circle(79, 85, 3), role: 'accent', filled: true, motion: pop(30) },
      { shape: circle(90, 85, 3), role: 'accent', filled: true, motion: pop(34) },
    ],
  },
  // A clean notebook on its rings.
  заметки: {
    animated: false,
    shapes: [
      { shape: rect(32, 16, 66, 96, 8), role: 'line' },
      { shape: path('M46 16 L46 112'), role: 'accent' },
      { shape: circle(32, 34, 4), role: 'line' },
      { shape: circle(32, 52, 4), role: 'line' },
      { shape: circle(32, 70, 4), role: 'line' },
      { shape: circle(32, 88, 4), role: 'line' },
    ],
  },
  // A tablet with a light bulb on its screen.
  помощник: {
    animated: false,
    shapes: [
      { shape: rect(28, 14, 72, 100, 10), role: 'line' },
      { shape: circle(64, 104, 3), role: 'line' },
      {
        shape: path(
          'M64 32 C52 32 46 41 46 50 C46 57 50 61 54 65 L54 72 L74 72 L74 65 C78 61 82 57 82 50 C82 41 76 32 64 32 Z',
        ),
        role: 'accent',
      },
      { shape: path('M56 79 L72 79 M59 86 L69 86'), role: 'line' },
    ],
  },
};
