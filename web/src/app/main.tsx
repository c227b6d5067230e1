import '@fontsource-variable/inter';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { запуститьТему } from '@/shared/theme/theme';

import { StartPage } from './start-page';
import './styles.css';

// The boot script in index.html has already put the stored theme on the page; from here on the theme module
// owns it and follows the system setting for the life of the page.
запуститьТему();

const container = document.getElementById('root');
if (container === null) {
  throw new Error('В index.html нет элемента #root');
}

createRoot(container).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
