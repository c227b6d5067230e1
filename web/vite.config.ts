import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

import { contentSecurityPolicy } from './csp.ts';

export default defineConfig({
  base: '/',
  plugins: [react(), contentSecurityPolicy()],
  resolve: {
    alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) },
  },
  // The desktop host's development build loads exactly this address, so the port must not drift.
  server: { host: '127.0.0.1', port: 55173, strictPort: true },
  preview: { host: '127.0.0.1', port: 55174, strictPort: true },
  // The desktop window runs the web engine of Chromium 102; code for newer engines would not even parse there.
  build: { outDir: 'dist', assetsDir: 'assets', emptyOutDir: true, target: 'chrome102' },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    setupFiles: ['./src/test-setup.ts'],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
