// Starts the real desktop program for a test, with its own home folder and a loopback DevTools port.
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { once } from 'node:events';

export const repoRoot = resolve(import.meta.dirname, '..', '..');
export const hostBinary = process.env.TARVEL_HOST ?? join(repoRoot, 'build', 'bin', 'tarvel');

export function freshHome() {
  return mkdtempSync(join(tmpdir(), 'tarvel-host-'));
}

let nextPort = 9400 + (process.pid % 200);

export function startHost(home, binary = hostBinary) {
  const port = nextPort++;
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = once(child, 'exit');
  return {
    child,
    port,
    stderr: () => stderr,
    exited,
    async stop(signal = 'SIGTERM') {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      const [code, sig] = await exited;
      return { code, signal: sig };
    },
  };
}
