import { cleanup, configure } from '@testing-library/react';
import { afterEach, beforeEach, vi } from 'vitest';

// A limit on waiting for what a person would see, not a pause: a loaded machine takes longer to draw the same
// screen, and the one-second default turned a slow run into a failed one.
configure({ asyncUtilTimeout: 5_000 });

// Radix pop-ups (select lists, menus) measure themselves, capture the pointer and scroll the chosen row into
// view; the test document can do none of it. The stub goes in before every test because the runner takes
// stubbed globals back after each one.
beforeEach(() => {
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {
        // Nothing changes size in the test document.
      }
      unobserve() {
        // Nothing was observed.
      }
      disconnect() {
        // Nothing to let go of.
      }
    },
  );
});

// Only where there is a document: the lint rules' and the security policy's tests run without one.
if (typeof Element !== 'undefined') {
  Object.assign(Element.prototype, {
    hasPointerCapture: () => false,
    releasePointerCapture: () => undefined,
    scrollIntoView: () => undefined,
  });
}

// Testing Library only unmounts by itself when the runner exposes global hooks; ours imports them explicitly.
afterEach(() => {
  cleanup();
});
