// The window's build settings reach the interface: a program built for one organisation's server opens its
// sign-in screen on that address, and a program built without one on the demo server's development address.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { connect } from './cdp.mjs';
import { freshHome, hostBinary, startHost } from './host-window.mjs';

const variant = process.env.TARVEL_UPDATE_VARIANT;
const running = [];

after(async () => {
  for (const host of running) await host.stop();
});

// The address the sign-in screen names, once the screen is up.
const shownAddress = `document.querySelector('.server-address__value')?.textContent ?? ''`;

test('the sign-in screen shows the server address the window was built with', async () => {
  assert.ok(variant, 'TARVEL_UPDATE_VARIANT is not set: build it with scripts/build-update-variant');
  const builtIn = readFileSync(join(variant, 'default-server-address'), 'utf8').trim();
  const cases = [
    { name: 'built for an organisation', binary: join(variant, '1.0.1', 'tarvel'), shown: builtIn },
    { name: 'built without an address', binary: hostBinary, shown: 'http://127.0.0.1:55800' },
  ];
  for (const { name, binary, shown } of cases) {
    const host = startHost(freshHome(), binary);
    running.push(host);
    const page = await connect(host.port);
    try {
      assert.equal(await page.waitFor(shownAddress), shown, name);
    } finally {
      page.close();
      await host.stop();
    }
  }
});
