import { expect, test, type Page } from "@playwright/test";
import { seriousViolations } from "../support/axe";

// A browser has no updater, so the page is given a stand-in of the desktop window's bridge before its scripts
// run: it answers that this is the window, that version 1.0.2 is offered, and that the download went through.
// The page's clock is driven by the test, so half a minute and two hours pass at once.

const OFFER =
  "Готова новая версия 1.0.2. Обновление займёт около полуминуты, программа откроется снова.";

async function windowWithUpdate(page: Page) {
  await page.addInitScript(() => {
    const answers: Record<string, unknown> = {
      это_десктоп: true,
      // No stored session: the sign-in screen stays.
      прочитать_секрет: null,
      "updater|check": {
        version: "1.0.2",
        notes: "Исправления",
        pub_date: "2026-08-01T00:00:00Z",
      },
      "updater|download": null,
    };
    const calls: string[] = [];
    Object.assign(window, {
      tarvelHostCalls: calls,
      tarvelHost: {
        invoke: (name: string) => {
          calls.push(name);
          return name in answers
            ? Promise.resolve(answers[name])
            : Promise.reject(new Error(`command ${name} not allowed`));
        },
      },
    });
  });
}

function hostCalls(page: Page): Promise<string[]> {
  return page.evaluate(
    () => (window as unknown as { tarvelHostCalls: string[] }).tarvelHostCalls,
  );
}

const START = Date.parse("2026-12-14T09:00:00Z");

test.describe("update strip", () => {
  test('offers a downloaded update on the sign-in screen, under the content, and comes back after "Позже"', async ({
    page,
  }) => {
    // Paused, so the page's half minute passes only by runFor: a clock that also ran in real time would let a
    // slow machine cross the threshold between two steps.
    await page.clock.install({ time: START });
    await page.clock.pauseAt(START + 1_000);
    await windowWithUpdate(page);
    await page.goto("/login");
    const strip = page.getByRole("region", { name: OFFER });

    await expect(page.getByRole("button", { name: "Войти" })).toBeVisible();
    await page.clock.runFor(29_000);
    await expect(strip).toHaveCount(0);
    expect(await hostCalls(page)).not.toContain("updater|check");

    await page.clock.runFor(1_000);
    await expect(strip).toBeVisible();
    await expect(
      page.getByRole("status").filter({ hasText: OFFER }),
    ).toHaveCount(1);
    await expect(strip.getByRole("button", { name: "Обновить" })).toBeEnabled();
    // Under all content, never over it: the strip's top is at or below the bottom of the content column.
    const stripBox = await strip.boundingBox();
    const contentBox = await page.locator(".app-column__content").boundingBox();
    expect(stripBox).not.toBeNull();
    expect(contentBox).not.toBeNull();
    expect((stripBox?.y ?? 0) + 0.5).toBeGreaterThanOrEqual(
      (contentBox?.y ?? 0) + (contentBox?.height ?? 0),
    );
    // Not modal: the sign-in field keeps the focus it had.
    await expect(
      page.getByRole("textbox", { name: "Имя входа" }),
    ).toBeFocused();

    await strip.getByRole("button", { name: "Позже" }).click();
    await expect(strip).toHaveCount(0);
    await page.clock.runFor(2 * 60 * 60_000 - 1_000);
    await expect(strip).toHaveCount(0);
    await page.clock.runFor(1_000);
    await expect(strip).toBeVisible();

    // Rounds went on meanwhile without downloading the same update again.
    const calls = await hostCalls(page);
    expect(calls.filter((name) => name === "updater|download")).toHaveLength(1);

    // The accessibility check waits on the page's own timers, so the clock runs again for it.
    await page.clock.resume();
    expect(await seriousViolations(page)).toEqual([]);
  });

  test("stays away in a plain browser", async ({ page }) => {
    await page.clock.install({ time: START });
    await page.clock.pauseAt(START + 1_000);
    await page.goto("/login");
    await page.clock.runFor(10 * 60_000);
    await expect(page.getByRole("button", { name: "Обновить" })).toHaveCount(0);
  });
});
