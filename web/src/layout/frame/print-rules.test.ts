import { afterEach, describe, expect, it } from 'vitest';

import { followPrinting } from './print-rules';

afterEach(() => {
  document.body.innerHTML = '';
});

function marked(): string[] {
  return [...document.querySelectorAll('[data-print-path]')].map(
    (node) => node.id || node.tagName.toLowerCase(),
  );
}

describe('followPrinting', () => {
  it('marks the way to the document while printing, and only then', () => {
    document.body.innerHTML = `
      <div id="frame"><aside id="rail"></aside>
        <main id="area"><div id="list"></div><div id="card"><article id="doc" data-print="документ"><p id="inside"></p></article></div></main>
      </div>`;
    const stop = followPrinting();

    window.dispatchEvent(new Event('beforeprint'));
    expect(document.documentElement.classList.contains('print-document-mode')).toBe(true);
    // The containers of the document, not the document itself, its inside or its neighbours.
    expect(marked()).toEqual(['html', 'body', 'frame', 'area', 'card']);

    window.dispatchEvent(new Event('afterprint'));
    expect(document.documentElement.classList.contains('print-document-mode')).toBe(false);
    expect(marked()).toEqual([]);
    stop();
  });

  it('a screen without a document prints as it is', () => {
    document.body.innerHTML = '<div id="frame"><main id="area"></main></div>';
    const stop = followPrinting();
    window.dispatchEvent(new Event('beforeprint'));
    expect(document.documentElement.classList.contains('print-document-mode')).toBe(false);
    expect(marked()).toEqual([]);
    stop();
  });

  it('stops following when the frame goes', () => {
    document.body.innerHTML = '<div id="frame"><article data-print="документ"></article></div>';
    followPrinting()();
    window.dispatchEvent(new Event('beforeprint'));
    expect(marked()).toEqual([]);
  });
});
