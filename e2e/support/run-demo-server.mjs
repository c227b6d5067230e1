// Starts the demo server for one end-to-end run on a fresh, throw-away data directory, and removes the directory
// when the server stops. Playwright stops its web server with SIGTERM (see playwright.config.ts), which reaches
// this launcher and the server alike; the launcher waits for the server to exit before cleaning up.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repositoryRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const binary =
  process.env.TARVEL_DEMO_SERVER ?? path.join(repositoryRoot, 'build', 'bin', 'tarvel-demo-server');
const webDist = process.env.TARVEL_WEB_DIST ?? path.join(repositoryRoot, 'web', 'dist');
const port = process.argv[2] ?? '55810';

if (!existsSync(binary)) {
  console.error(`Нет демо-сервера: ${binary}. Соберите его (CMake) или укажите путь в TARVEL_DEMO_SERVER.`);
  process.exit(1);
}
if (!existsSync(path.join(webDist, 'index.html'))) {
  console.error(`Нет собранного интерфейса: ${webDist}. Выполните npm run build в web/.`);
  process.exit(1);
}

const data = mkdtempSync(path.join(tmpdir(), 'tarvel-e2e-'));
const server = spawn(binary, ['--host', '127.0.0.1', '--port', port, '--data', data, '--web', webDist], {
  stdio: 'inherit',
});

for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => {
    server.kill(signal);
  });
}

server.on('error', (error) => {
  console.error(`Демо-сервер не запустился: ${error.message}`);
  rmSync(data, { recursive: true, force: true });
  process.exit(1);
});

server.on('exit', (code, signal) => {
  rmSync(data, { recursive: true, force: true });
  process.exit(code ?? (signal === 'SIGTERM' || signal === 'SIGINT' ? 0 : 1));
});
