import { defineConfig } from '@playwright/test';

import { GRID_HARNESS_PORT, GRID_HARNESS_URL } from './support/grid-harness';

// A fixed loopback port away from the demo server's default (55800), so a server someone left running for
// development does not answer for the one under test.
// TARVEL_E2E_PORT moves it, so two runs on one machine do not collide.
const PORT = Number(process.env.TARVEL_E2E_PORT ?? '55810');
const BASE_URL = `http://127.0.0.1:${String(PORT)}`;

export default defineConfig({
  testDir: './tests',
  // The machine has two cores: one browser at a time, next to the demo server.
  workers: 1,
  fullyParallel: false,
  retries: 0,
  forbidOnly: Boolean(process.env.CI),
  timeout: 60_000,
  // A limit on waiting for a state, never a pause: a loaded machine takes longer to reach the same screen.
  expect: { timeout: 10_000 },
  reporter: [['list'], ['json', { outputFile: 'playwright-report/results.json' }]],
  use: {
    baseURL: BASE_URL,
    locale: 'ru-RU',
    // Screens are checked as they stand, not mid-animation: the interface ends its animations at once for a
    // person who asked for less motion. A test about motion itself asks for it back.
    reducedMotion: 'reduce',
    trace: 'retain-on-failure',
  },
  projects: [
    {
      name: 'chromium',
      use: {
        browserName: 'chromium',
        headless: true,
        // Debian's Chromium; Playwright's own browser downloads are never used.
        launchOptions: {
          executablePath: '/usr/bin/chromium',
          args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
          ],
        },
      },
    },
  ],
  webServer: [
    {
      command: `node support/run-demo-server.mjs ${String(PORT)}`,
      url: `${BASE_URL}/api/v1/health`,
      reuseExistingServer: false,
      timeout: 60_000,
      stdout: 'pipe',
      stderr: 'pipe',
      gracefulShutdown: { signal: 'SIGTERM', timeout: 10_000 },
    },
    {
      // The grid's test page, built from bench/grid/harness with the interface's own tools.
      command: `node ../bench/grid/harness.mjs ${String(GRID_HARNESS_PORT)}`,
      url: GRID_HARNESS_URL,
      reuseExistingServer: false,
      timeout: 120_000,
      stdout: 'pipe',
      stderr: 'pipe',
      gracefulShutdown: { signal: 'SIGTERM', timeout: 10_000 },
    },
  ],
});
