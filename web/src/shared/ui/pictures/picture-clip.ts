// Builds the vector animation clip of an animated empty-state picture from its shapes. This module is loaded on
// demand together with the player, only when an animated picture is actually shown.
//
// The clip is written the way a designer's export would be: its own near-black line and green accent, which
// recolourClip then replaces with the theme's colours. Its last frame is the still picture.

import {
  LINE_WIDTH,
  PICTURE_SIZE,
  PICTURES,
  type Motion,
  type PictureShape,
  type Shape,
  type ИмяКартинки,
} from './picture-shapes';

export const FRAME_RATE = 30;

const OWN_LINE = [0.09, 0.09, 0.11, 1];
const OWN_ACCENT = [0.2, 0.74, 0.45, 1];

const ENTRANCE_FRAMES: Record<Motion['style'], number> = { draw: 16, pop: 10, rise: 14 };
const RISE_DISTANCE = 12;

type Point = [number, number];

interface SubPath {
  v: Point[];
  i: Point[];
  o: Point[];
  c: boolean;
}

type Json = Record<string, unknown>;

const still = (k: unknown): Json => ({ a: 0, k });

// The product's standard easing, cubic-bezier(0.2, 0, 0, 1): quick start, soft landing.
function eased(frames: readonly [number, number[]][]): Json {
  return {
    a: 1,
    k: frames.map(([t, s], index) =>
      index === frames.length - 1 ? { t, s } : { t, s, o: { x: [0.2], y: [0] }, i: { x: [0], y: [1] } },
    ),
  };
}

/** Absolute M, L, C and Z commands into the clip's vertex-and-tangent form, one entry per sub-path. */
export function subPaths(d: string): SubPath[] {
  // Commands may touch their first number ("M24 22"), as SVG allows.
  const tokens = d.match(/[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)/g) ?? [];
  const result: SubPath[] = [];
  let current: SubPath | null = null;
  let at = 0;
  const number = (): number => {
    const value = Number(tokens[at]);
    at += 1;
    if (!Number.isFinite(value)) throw new Error(`Картинка: в пути «${d}» ожидалось число`);
    return value;
  };
  const open = (): SubPath => {
    if (current === null) throw new Error(`Картинка: путь «${d}» должен начинаться с M`);
    return current;
  };
  while (at < tokens.length) {
    const command = tokens[at];
    at += 1;
    if (command === 'M') {
      current = { v: [[number(), number()]], i: [[0, 0]], o: [[0, 0]], c: false };
      result.push(current);
    } else if (command === 'L') {
      const path = open();
      path.v.push([number(), number()]);
      path.i.push([0, 0]);
      path.o.push([0, 0]);
    } else if (command === 'C') {
      const path = open();
      const last = path.v.length - 1;
      const [fromX, fromY] = path.v[last] ?? [0, 0];
      const c1: Point = [number(), number()];
      const c2: Point = [number(), number()];
      const to: Point = [number(), number()];
      path.o[last] = [c1[0] - fromX, c1[1] - fromY];
      path.v.push(to);
      path.i.push([c2[0] - to[0], c2[1] - to[1]]);
      path.o.push([0, 0]);
    } else if (command === 'Z') {
      const path = open();
      path.c = true;
      const first = path.v[0];
      const last = path.v[path.v.length - 1];
      // A closing vertex that repeats the first one would draw a zero-length corner.
      if (path.v.length > 1 && first !== undefined && last?.[0] === first[0] && last[1] === first[1]) {
        path.v.pop();
        path.i[0] = path.i.pop() ?? [0, 0];
        path.o.pop();
      }
    } else {
      throw new Error(`Картинка: команда «${command ?? ''}» в пути не поддерживается`);
    }
  }
  return result;
}

function geometry(shape: Shape): Json[] {
  switch (shape.kind) {
    case 'rect':
      return [
        {
          ty: 'rc',
          d: 1,
          p: still([shape.x + shape.w / 2, shape.y + shape.h / 2]),
          s: still([shape.w, shape.h]),
          r: still(shape.r),
        },
      ];
    case 'circle':
      return [{ ty: 'el', d: 1, p: still([shape.cx, shape.cy]), s: still([shape.r * 2, shape.r * 2]) }];
    case 'path':
      return subPaths(shape.d).map((ks) => ({ ty: 'sh', ks: still(ks) }));
  }
}

function centre(shape: Shape): Point {
  switch (shape.kind) {
    case 'rect':
      return [shape.x + shape.w / 2, shape.y + shape.h / 2];
    case 'circle':
      return [shape.cx, shape.cy];
    case 'path': {
      const points = subPaths(shape.d).flatMap((path) => path.v);
      const xs = points.map(([x]) => x);
      const ys = points.map(([, y]) => y);
      return [(Math.min(...xs) + Math.max(...xs)) / 2, (Math.min(...ys) + Math.max(...ys)) / 2];
    }
  }
}

const IDENTITY_GROUP_TRANSFORM: Json = {
  ty: 'tr',
  p: still([0, 0]),
  a: still([0, 0]),
  s: still([100, 100]),
  r: still(0),
  o: still(100),
  sk: still(0),
  sa: still(0),
};

function layerTransform(item: PictureShape): Json {
  const motion = item.motion;
  const transform: Json = {
    o: still(100),
    r: still(0),
    p: still([0, 0, 0]),
    a: still([0, 0, 0]),
    s: still([100, 100, 100]),
  };
  if (motion === undefined) return transform;
  const end = motion.at + ENTRANCE_FRAMES[motion.style];
  if (motion.style === 'pop') {
    const [x, y] = centre(item.shape);
    transform.a = still([x, y, 0]);
    transform.p = still([x, y, 0]);
    transform.s = eased([
      [motion.at, [0, 0, 100]],
      [end - 3, [115, 115, 100]],
      [end, [100, 100, 100]],
    ]);
  } else if (motion.style === 'rise') {
    transform.p = eased([
      [motion.at, [0, RISE_DISTANCE, 0]],
      [end, [0, 0, 0]],
    ]);
    transform.o = eased([
      [motion.at, [0]],
      [end, [100]],
    ]);
  }
  return transform;
}

function layer(item: PictureShape, index: number, lastFrame: number): Json {
  const colour = item.role === 'line' ? OWN_LINE : OWN_ACCENT;
  const items: Json[] = geometry(item.shape);
  if (item.motion?.style === 'draw') {
    items.push({
      ty: 'tm',
      s: still(0),
      e: eased([
        [item.motion.at, [0]],
        [item.motion.at + ENTRANCE_FRAMES.draw, [100]],
      ]),
      o: still(0),
      m: 1,
    });
  }
  items.push(
    item.filled === true
      ? { ty: 'fl', c: still(colour), o: still(100), r: 1 }
      : { ty: 'st', c: still(colour), o: still(100), w: still(LINE_WIDTH), lc: 2, lj: 2, ml: 4 },
  );
  items.push(IDENTITY_GROUP_TRANSFORM);
  return {
    ddd: 0,
    ind: index + 1,
    ty: 4,
    nm: `shape ${String(index + 1)}`,
    sr: 1,
    ks: layerTransform(item),
    ao: 0,
    shapes: [{ ty: 'gr', it: items }],
    ip: 0,
    op: lastFrame + 1,
    st: 0,
    bm: 0,
  };
}

/** The clip of an animated picture; a still picture has none. */
export function pictureClip(name: ИмяКартинки): Json {
  const picture = PICTURES[name];
  if (!picture.animated) throw new Error(`Картинка «${name}» не оживляется`);
  const lastFrame = Math.max(
    ...picture.shapes.map(({ motion }) =>
      motion === undefined ? 0 : motion.at + ENTRANCE_FRAMES[motion.style],
    ),
  );
  return {
    v: '5.7.4',
    fr: FRAME_RATE,
    ip: 0,
    op: lastFrame + 1,
    w: PICTURE_SIZE,
    h: PICTURE_SIZE,
    nm: name,
    ddd: 0,
    assets: [],
    // The first layer is drawn on top; the shapes are listed bottom first.
    layers: picture.shapes.map((item, index) => layer(item, index, lastFrame)).reverse(),
  };
}
