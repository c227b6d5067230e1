import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { StartPage } from './start-page';
import './styles.css';

const container = document.getElementById('root');
if (container === null) {
  throw new Error('В index.html нет элемента #root');
}

createRoot(container).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
