// The style sheet comes first, so the page never flashes unstyled.
import './styles.css';
import '@fontsource-variable/inter';

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { installSession, restoreSession, setForgetHandler } from '@/shared/auth/session';
import { запуститьТему } from '@/shared/theme/theme';

import { startQueryCache } from './query-cache/app-cache';
import { Root } from './root';
import { createAppRouter } from './router';

const container = document.getElementById('root');
if (container === null) {
  throw new Error('в index.html нет элемента #root');
}

// The boot script in index.html has already put the stored theme on the page; from here on the theme module
// owns it and follows the system setting for the life of the page.
запуститьТему();

installSession();
// The previous run's answers are in the cache before anything is drawn, and before any read can be sent.
const cache = startQueryCache();
setForgetHandler(cache.forget);

createRoot(container).render(
  <StrictMode>
    <Root client={cache.client} router={createAppRouter()} />
  </StrictMode>,
);

// Once, here rather than in a component, so that no re-render or remount can start a second one.
void restoreSession();
