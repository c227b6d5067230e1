// The grid's test page (bench/grid/harness): built apart from the product and served by its own small server,
// which playwright.config.ts starts next to the demo server. A fixed loopback port beside the demo server's.
// TARVEL_E2E_GRID_PORT moves it, so two runs on one machine do not collide.
export const GRID_HARNESS_PORT = Number(process.env.TARVEL_E2E_GRID_PORT ?? '55811');
export const GRID_HARNESS_URL = `http://127.0.0.1:${String(GRID_HARNESS_PORT)}/`;

declare global {
  interface Window {
    /** Set by the test page: changes its rows from outside, as a refetch would (bench/grid/harness/main.tsx). */
    gridSheet?: { insertRow: (at: number, name: string) => void };
  }
}
