// The one accessibility check of the end-to-end tests. It runs on a settled screen only: a dialog measured while
// it fades in has its colours half-mixed with the backdrop, and the contrast axe reads then depends on how loaded
// the machine is. The test browser already asks for reduced motion (playwright.config.ts), which ends the
// interface's own animations at once; waiting for whatever still runs covers an animation that ignores it.
import AxeBuilder from '@axe-core/playwright';
import type { Page } from '@playwright/test';

export interface Violation {
  rule: string;
  help: string;
  targets: string[];
}

/** Waits until no animation or transition with an end is still running (endless ones, like a spinner, are left). */
export async function waitForSettledScreen(page: Page): Promise<void> {
  await page.waitForFunction(() =>
    document
      .getAnimations()
      .every(
        (animation) =>
          animation.playState !== 'running' ||
          animation.effect?.getComputedTiming().endTime === Number.POSITIVE_INFINITY,
      ),
  );
}

/** Serious and critical violations of the screen as it stands, once it has settled. */
export async function seriousViolations(page: Page): Promise<Violation[]> {
  await waitForSettledScreen(page);
  const { violations } = await new AxeBuilder({ page }).analyze();
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => ({
      rule: violation.id,
      help: violation.help,
      targets: violation.nodes.map((node) => node.target.join(' ')),
    }));
}
