import { useSyncExternalStore } from 'react';

import { подписатьсяНаТему, текущаяТема, тёмнаяНаЭкране, type Тема } from './theme';

/** The choice in force in this window and whether the dark theme is on screen, kept current as either changes. */
export function useTheme(): { выбор: Тема; тёмная: boolean } {
  const choice = useSyncExternalStore(подписатьсяНаТему, текущаяТема);
  const dark = useSyncExternalStore(подписатьсяНаТему, тёмнаяНаЭкране);
  return { выбор: choice, тёмная: dark };
}
