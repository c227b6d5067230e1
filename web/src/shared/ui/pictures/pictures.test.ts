import { describe, expect, it } from 'vitest';

import { pictureClip, subPaths } from './picture-clip';
import { PICTURES, type ИмяКартинки } from './picture-shapes';
import { colourFractions, recolourClip, type Rgb } from './recolour-clip';

const LINE: Rgb = [0.1, 0.2, 0.3];
const ACCENT: Rgb = [0.5, 0.3, 0.9];

// A clip as a designer's export would have it: a group with a stroke and a fill, and a keyframed colour.
function exported(stroke: number[], fill: number[]) {
  return {
    layers: [
      {
        ty: 4,
        shapes: [
          {
            ty: 'gr',
            it: [
              { ty: 'el', p: { a: 0, k: [0, 0] } },
              { ty: 'st', c: { a: 0, k: stroke }, w: { a: 0, k: 2 } },
              {
                ty: 'fl',
                c: {
                  a: 1,
                  k: [
                    { t: 0, s: fill },
                    { t: 10, s: stroke },
                  ],
                },
              },
            ],
          },
        ],
      },
    ],
  };
}

function colours(clip: ReturnType<typeof exported>) {
  const [group] = clip.layers[0]?.shapes ?? [];
  const stroke = group?.it[1] as { c: { k: number[] } };
  const fill = group?.it[2] as { c: { k: { s: number[] }[] } };
  return { stroke: stroke.c.k, fill: fill.c.k.map((keyframe) => keyframe.s) };
}

describe('recolourClip', () => {
  it.each([
    ['a near-black line and a green accent', [0.09, 0.09, 0.11, 1], [0.2, 0.74, 0.45, 1], LINE, ACCENT],
    // Just under and at the threshold of 0.3 for the sum of the three fractions.
    ['a colour just darker than the threshold', [0.1, 0.1, 0.09, 1], [0.1, 0.1, 0.1, 1], LINE, ACCENT],
    ['a half-transparent accent', [0, 0, 0, 0.5], [1, 1, 1, 0.2], LINE, ACCENT],
  ])('%s', (_, stroke, fill, expectedStroke, expectedFill) => {
    const clip = exported(stroke, fill);
    const themed = colours(recolourClip(clip, LINE, ACCENT));
    expect(themed.stroke).toEqual([...expectedStroke, 1]);
    expect(themed.fill).toEqual([
      [...expectedFill, 1],
      [...expectedStroke, 1],
    ]);
    // The original stays as exported: a theme switch recolours it afresh.
    expect(colours(clip).stroke).toEqual(stroke);
  });

  it('uses the line colour for both when there is no accent', () => {
    const themed = colours(recolourClip(exported([0, 0, 0, 1], [0.2, 0.74, 0.45, 1]), LINE, null));
    expect(themed.fill[0]).toEqual([...LINE, 1]);
  });
});

describe('colourFractions', () => {
  it.each([
    ['rgb(158, 165, 178)', [158 / 255, 165 / 255, 178 / 255]],
    ['rgba(0, 0, 0, 0.5)', [0, 0, 0]],
    ['rgb(255 255 255 / 50%)', [1, 1, 1]],
    [' #7c4ff2', [0x7c / 255, 0x4f / 255, 0xf2 / 255]],
    ['#fff', [1, 1, 1]],
    ['', null],
    ['var(--primary-base)', null],
    ['rgb(300, 0, 0)', null],
  ])('%j → %j', (text, expected) => {
    expect(colourFractions(text)).toEqual(expected);
  });
});

describe('subPaths', () => {
  it('turns curves into tangents relative to their vertices and closes without a repeated vertex', () => {
    expect(subPaths('M0 0 C10 0 20 10 20 20 L0 20 L0 0 Z M5 5 L6 6')).toEqual([
      {
        v: [
          [0, 0],
          [20, 20],
          [0, 20],
        ],
        i: [
          [0, 0],
          [0, -10],
          [0, 0],
        ],
        o: [
          [10, 0],
          [0, 0],
          [0, 0],
        ],
        c: true,
      },
      {
        v: [
          [5, 5],
          [6, 6],
        ],
        i: [
          [0, 0],
          [0, 0],
        ],
        o: [
          [0, 0],
          [0, 0],
        ],
        c: false,
      },
    ]);
  });

  it.each(['L0 0', 'M0 0 Q1 1 2 2', 'M0 zero'])('refuses %j', (d) => {
    expect(() => subPaths(d)).toThrow();
  });
});

describe('the pictures', () => {
  const names = Object.keys(PICTURES) as ИмяКартинки[];

  it('are ten, five of them animated', () => {
    expect(names).toHaveLength(10);
    expect(names.filter((name) => PICTURES[name].animated).sort()).toEqual(
      ['деньги', 'заявки', 'люди', 'переписка', 'спокойно'].sort(),
    );
  });

  it.each(names.filter((name) => PICTURES[name].animated))(
    '«%s» has a clip of one layer per shape that ends after every entrance, within two seconds',
    (name) => {
      const clip = pictureClip(name);
      const shapes = PICTURES[name].shapes;
      expect(clip.layers).toHaveLength(shapes.length);
      const lastEntrance = Math.max(...shapes.map((shape) => shape.motion?.at ?? 0));
      expect(clip.op).toBeGreaterThan(lastEntrance);
      expect(clip.op).toBeLessThanOrEqual(60);
      expect(shapes.every((shape) => shape.motion !== undefined)).toBe(true);
    },
  );

  it('have no clip for a still picture', () => {
    expect(() => pictureClip('расход')).toThrow();
  });
});
