import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// A limit on waiting for what a person would see, not a pause: a loaded machine takes longer to draw the same
// screen, and the one-second default turned a slow run into a failed one.
configure({ asyncUtilTimeout: 5_000 });

// Testing Library only unmounts by itself when the runner exposes global hooks; ours imports them explicitly.
afterEach(() => {
  cleanup();
});
