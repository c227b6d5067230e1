// A demo server of its own for a test that needs one: options the shared server does not run with (a short
// token life), a server the test may stop, or a known data directory to read the demo accounts from. It serves
// the built interface, so the page and the API share one origin as in a same-origin deployment.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repositoryRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const binary =
  process.env.TARVEL_DEMO_SERVER ?? path.join(repositoryRoot, 'build', 'bin', 'tarvel-demo-server');
const webDist = process.env.TARVEL_WEB_DIST ?? path.join(repositoryRoot, 'web', 'dist');

export interface DemoAccount {
  login: string;
  phrase: string;
  role: string;
  displayName: string;
}

export interface DemoServer {
  /** "http://127.0.0.1:PORT", without a trailing slash. */
  url: string;
  accounts: Map<string, DemoAccount>;
  /**
   * Suspends the server process (SIGSTOP): connections are still accepted by the system, but nothing answers,
   * as with a server that hangs.
   */
  freeze(): void;
  /** Lets a frozen server go on (SIGCONT). */
  thaw(): void;
  stop(): Promise<void>;
}

// The file the server writes once at its first start: one account per line, fields separated by tabs.
function readAccounts(dataDir: string): Map<string, DemoAccount> {
  const accounts = new Map<string, DemoAccount>();
  for (const line of readFileSync(path.join(dataDir, 'demo-accounts.txt'), 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [login = '', phrase = '', role = '', displayName = ''] = line.split('\t');
    accounts.set(login, { login, phrase, role, displayName });
  }
  return accounts;
}

export async function startDemoServer(options: { accessTtlSeconds?: number } = {}): Promise<DemoServer> {
  if (!existsSync(binary)) throw new Error(`no demo server at ${binary}`);
  const data = mkdtempSync(path.join(tmpdir(), 'tarvel-e2e-own-'));
  const args = ['--host', '127.0.0.1', '--port', '0', '--data', data, '--web', webDist];
  if (options.accessTtlSeconds !== undefined) args.push('--access-ttl', String(options.accessTtlSeconds));
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const exited = new Promise<void>((resolve) => {
    child.once('exit', () => {
      rmSync(data, { recursive: true, force: true });
      resolve();
    });
  });

  // The server prints its address last, once it answers.
  const url = await new Promise<string>((resolve, reject) => {
    let printed = '';
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`the demo server did not start: ${printed}`));
    }, 30_000);
    const read = (chunk: Buffer) => {
      printed += chunk.toString('utf8');
      const address = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(printed);
      if (address?.[1] !== undefined) {
        clearTimeout(timer);
        resolve(address[1]);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the demo server exited with ${String(code)}: ${printed}`));
    });
  });

  const running = () => child.exitCode === null && child.signalCode === null;
  return {
    url,
    accounts: readAccounts(data),
    freeze() {
      if (running()) child.kill('SIGSTOP');
    },
    thaw() {
      if (running()) child.kill('SIGCONT');
    },
    async stop() {
      if (running()) {
        // A frozen process would keep the termination pending until it runs again.
        child.kill('SIGCONT');
        child.kill('SIGTERM');
      }
      await exited;
    },
  };
}
