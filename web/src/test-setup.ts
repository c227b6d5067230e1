import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

// Testing Library only unmounts by itself when the runner exposes global hooks; ours imports them explicitly.
afterEach(() => {
  cleanup();
});
