import type { LottiePlayer } from 'lottie-web';

import type { ИмяКартинки } from './picture-shapes';

// The player is about a sixth of the whole interface and most people never see an empty screen, so neither it
// nor the clips are part of the start-up bundle: both come in one on-demand chunk the first time an animated
// picture is shown. Both are built into the interface; nothing is fetched from outside it. The light build of
// the player draws SVG only and has no eval, which the page's security policy forbids.

export interface LoadedClip {
  player: LottiePlayer;
  clip: Record<string, unknown>;
}

export async function loadPictureClip(name: ИмяКартинки): Promise<LoadedClip> {
  const [player, clips] = await Promise.all([
    import('lottie-web/build/player/lottie_light'),
    import('./picture-clip'),
  ]);
  return { player: player.default, clip: clips.pictureClip(name) };
}
