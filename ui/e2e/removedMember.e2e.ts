// Clearing the ring's field takes the ring out as its "×" does: the member is forgotten everywhere,
// so no speed row or ratio keeps naming a ring that is gone.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const selectValue = (page: Page, testId: string) => page.getByTestId(testId).inputValue();
const offered = (page: Page, testId: string) =>
  page.getByTestId(testId).evaluate((select: HTMLSelectElement) => [...select.options].map((o) => o.value).filter((v) => v !== ''));

/** What the speed and ratio rows show and offer, and what the results say. */
const rowsAndResults = async (page: Page) => ({
  speedMembers: [await selectValue(page, 'speed-member-1'), await selectValue(page, 'speed-member-2')],
  ratio: [await selectValue(page, 'ratio-input-1'), await selectValue(page, 'ratio-output-1')],
  offered: { speed: await offered(page, 'speed-member-2'), ratio: await offered(page, 'ratio-output-1') },
  errors: await page.getByTestId('result-error').allTextContents(),
});

describe('removing the ring', () => {
  it('by clearing its field forgets it in the speed and ratio rows, as its "×" does', async () => {
    const seen: Record<string, Awaited<ReturnType<typeof rowsAndResults>>> = {};
    for (const how of ['field cleared', '×'] as const) {
      const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
      if (how === '×') {
        await page.getByTestId('remove-ring-1').click();
      } else {
        const ring = page.getByTestId('ring-1');
        await ring.focus();
        await ring.selectText();
        await ring.press('Backspace');
        // To whatever has the focus: once the typing delay has passed (a loaded machine may take
        // that long), the emptied field has already removed the ring and is gone.
        await page.keyboard.press('Tab');
      }
      await page.getByTestId('restore-ring-1').waitFor();
      await waitForText(page.getByTestId('result-error'), 'Error: The kinematic system is underdetermined. Add 1 more known velocity or coupling.');
      seen[how] = await rowsAndResults(page);
      assert.deepEqual(pageErrors(page), []);
    }
    const cleared = seen['field cleared'];
    assert.deepEqual(cleared.speedMembers, ['omega_s1', '']);
    assert.deepEqual(cleared.ratio, ['omega_s1', '']);
    assert.ok(!cleared.offered.speed.includes('omega_a1') && !cleared.offered.ratio.includes('omega_a1'), JSON.stringify(cleared.offered));
    assert.deepEqual(cleared, seen['×']);
  });
});
