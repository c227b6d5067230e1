// A small client of the DevTools protocol of the desktop window's page. Playwright cannot attach to this
// web engine, so the window's tests talk to the page's DevTools socket directly.
import { setTimeout as sleep } from 'node:timers/promises';

export async function pageTarget(port, { timeoutMs = 20000 } = {}) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    try {
      const targets = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
      const page = targets.find((t) => t.type === 'page');
      if (page) return page;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error(`no page on the DevTools port ${port} within ${timeoutMs} ms`);
}

export async function connect(port) {
  const target = await pageTarget(port);
  const ws = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    ws.onopen = resolve;
    ws.onerror = () => reject(new Error('DevTools socket failed'));
  });
  let lastId = 0;
  const pending = new Map();
  const events = [];
  // A page that goes away (the program quit or restarted) fails what was waiting for it.
  ws.onclose = () => {
    for (const reject of pending.values()) reject({ error: { message: 'DevTools socket closed' } });
    pending.clear();
  };
  ws.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id && pending.has(data.id)) {
      pending.get(data.id)(data);
      pending.delete(data.id);
    } else if (data.method) {
      events.push(data);
    }
  };
  const send = (method, params = {}) =>
    new Promise((resolve, reject) => {
      const id = ++lastId;
      pending.set(id, (reply) => (reply.error ? reject(new Error(reply.error.message)) : resolve(reply.result)));
      ws.send(JSON.stringify({ id, method, params }));
    });
  // Evaluates an expression (awaiting a promise) and returns its value, or throws what the page threw.
  const evaluate = async (expression, contextId) => {
    const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, contextId });
    if (result.exceptionDetails) {
      const thrown = result.exceptionDetails.exception;
      throw new Error(String(thrown?.value ?? thrown?.description ?? result.exceptionDetails.text));
    }
    return result.result.value;
  };
  const waitFor = async (expression, timeoutMs = 15000) => {
    const until = Date.now() + timeoutMs;
    for (;;) {
      try {
        const value = await evaluate(expression);
        if (value) return value;
      } catch {
        // the page may be between documents
      }
      if (Date.now() > until) throw new Error(`timed out waiting for ${expression}`);
      await sleep(100);
    }
  };
  return { send, evaluate, waitFor, events, close: () => ws.close() };
}
