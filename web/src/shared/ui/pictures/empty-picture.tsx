import type { AnimationItem } from 'lottie-web';
import { useEffect, useRef, useState } from 'react';

import { useTheme } from '@/shared/theme/use-theme';

import { useReducedMotion } from '../reduced-motion';
import { PICTURE_SIZE, PICTURES, type PictureShape, type ИмяКартинки } from './picture-shapes';
import { loadPictureClip } from './picture-player';
import { pictureColours, recolourClip } from './recolour-clip';
import './empty-picture.css';

function ShapeDrawing({ item }: { item: PictureShape }) {
  const className = `empty-picture__${item.role}${item.filled === true ? ' empty-picture__filled' : ''}`;
  const { shape } = item;
  switch (shape.kind) {
    case 'rect':
      return (
        <rect className={className} x={shape.x} y={shape.y} width={shape.w} height={shape.h} rx={shape.r} />
      );
    case 'circle':
      return <circle className={className} cx={shape.cx} cy={shape.cy} r={shape.r} />;
    case 'path':
      return <path className={className} d={shape.d} />;
  }
}

/** The picture as a still drawing, in the theme's colours; drawn at once, with nothing to load. */
export function StillPicture({ name }: { name: ИмяКартинки }) {
  return (
    <svg
      className="empty-picture__still"
      viewBox={`0 0 ${String(PICTURE_SIZE)} ${String(PICTURE_SIZE)}`}
      width={PICTURE_SIZE}
      height={PICTURE_SIZE}
      aria-hidden="true"
      focusable="false"
      data-picture={name}
    >
      {PICTURES[name].shapes.map((item, index) => (
        <ShapeDrawing key={index} item={item} />
      ))}
    </svg>
  );
}

/**
 * An animated picture («оживлённая картинка»): the still drawing at once, then, unless the system asks for less
 * motion, the clip plays once over it and stops on its last frame, which is the same drawing. If the player or
 * the clip cannot be loaded, the still drawing simply stays.
 */
export function AnimatedPicture({ name }: { name: ИмяКартинки }) {
  const reducedMotion = useReducedMotion();
  // The clip's colours are read from the page when it starts; a theme switch rebuilds it in the new colours.
  const { тёмная: dark } = useTheme();
  const stage = useRef<HTMLDivElement>(null);
  const [playing, setPlaying] = useState(false);
  // Once played, a rebuild after a theme switch shows the last frame instead of playing again.
  const played = useRef(false);

  useEffect(() => {
    const host = stage.current;
    if (reducedMotion || host === null) return;
    let cancelled = false;
    let animation: AnimationItem | null = null;
    loadPictureClip(name)
      .then(({ player, clip }) => {
        if (cancelled) return;
        const { line, accent } = pictureColours(host);
        const item = player.loadAnimation({
          container: host,
          renderer: 'svg',
          loop: false,
          autoplay: false,
          animationData: line === null ? clip : recolourClip(clip, line, accent),
          rendererSettings: { preserveAspectRatio: 'xMidYMid meet' },
        });
        animation = item;
        const start = () => {
          if (cancelled) return;
          if (played.current) {
            item.goToAndStop(item.totalFrames - 1, true);
          } else {
            item.play();
          }
          setPlaying(true);
        };
        item.addEventListener('complete', () => {
          played.current = true;
        });
        // With the clip handed over as data the player may be ready before a listener could be attached.
        if (item.isLoaded) {
          start();
        } else {
          item.addEventListener('DOMLoaded', start);
        }
      })
      .catch(() => {
        // The still drawing stays: a blank place is never shown.
      });
    return () => {
      cancelled = true;
      animation?.destroy();
      setPlaying(false);
    };
  }, [name, reducedMotion, dark]);

  return (
    <div className="empty-picture__animated" aria-hidden="true">
      {!playing && <StillPicture name={name} />}
      <div ref={stage} className="empty-picture__stage" data-playing={playing} />
    </div>
  );
}

/** An empty-state picture by name: animated where the picture has a clip, a still drawing otherwise. */
export function EmptyPicture({ name }: { name: ИмяКартинки }) {
  return (
    <div className="empty-picture">
      {PICTURES[name].animated ? <AnimatedPicture name={name} /> : <StillPicture name={name} />}
    </div>
  );
}
