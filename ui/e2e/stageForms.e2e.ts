import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { holdClock, launchChromium, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type BrowserSession, type E2EEnvironment } from './harness';
import { typedCommitDelayMs } from '../src/editor/deferredNumberField';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const english = () => openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
const speed = (page: Page, id: string) => page.getByTestId(`result-speed-${id}`).locator('.editor-speed-card-value');
const text = (page: Page, id: string) => page.getByTestId(id).evaluate((el) => el.textContent ?? '');

describe('stage forms', () => {
  it('commits a typed tooth count only 500 ms after the last key, and the results follow then', async () => {
    // The page's clock moves only when the test moves it, so a slow machine cannot run the delay out
    // between two checks; the clock is the browser's, hence a browser of its own.
    const session = await launchChromium({ webgl: false });
    try {
      await typeWithHeldClock(session);
    } finally {
      await session.close();
    }
  });

  async function typeWithHeldClock(session: BrowserSession) {
    const page = await openEditor(session, env.server.url, { storage: { lang: 'en' }, clock: true });
    await waitForText(speed(page, 'omega_b1'), '2.0 rpm');
    await holdClock(page);
    const sun = page.getByTestId('sun-1');
    await sun.fill('');
    await sun.pressSequentially('2');
    await page.clock.runFor(typedCommitDelayMs - 100);
    await sun.pressSequentially('0');
    // Within the delay after the last key the field shows the typed text and the results are unchanged.
    await page.clock.runFor(typedCommitDelayMs - 1);
    assert.equal(await sun.inputValue(), '20');
    assert.equal(await speed(page, 'omega_b1').textContent(), '2.0 rpm', 'results changed before the typing delay ran out');
    // Sun 20 with planet 20 and ring 80 cannot be assembled: the message shows once the delay ran out.
    await page.clock.runFor(1);
    await page.clock.resume();
    await waitForText(page.getByTestId('result-error'), /^Error: Planetary 1: /);
    assert.equal(await page.getByTestId('result-none').textContent(), 'No results');
    // From here the clock runs: each count is typed over the last, never leaving the field empty
    // for the typing delay, which a loaded machine may take between two steps.
    await sun.selectText();
    await sun.pressSequentially('40');
    await waitForText(speed(page, 'omega_b1'), '2.0 rpm');
    // An out-of-range count is held at the limits the form shows.
    assert.equal(await sun.getAttribute('aria-valuemax'), '400');
    await sun.selectText();
    await sun.pressSequentially('3');
    await sun.blur();
    await waitForText(sun, '6');
    assert.deepEqual(pageErrors(page), []);
  }

  it('removes the sun and the ring and brings them back with their former counts', async () => {
    const page = await english();
    await page.getByTestId('remove-sun-1').click();
    await waitForText(page.getByTestId('restore-sun-1'), '+ Sun');
    assert.equal(await page.getByTestId('sun-1').count(), 0);
    // The sun's known speed lost its member, so the train lacks a condition.
    await waitForText(page.getByTestId('result-error').first(), /underdetermined\. Add 1 more known velocity or coupling\.$/);
    await page.getByTestId('restore-sun-1').click();
    await waitForText(page.getByTestId('sun-1'), '40');

    await page.getByTestId('remove-ring-1').click();
    await waitForText(page.getByTestId('restore-ring-1'), '+ Ring');
    assert.equal(await page.getByTestId('ring-1').count(), 0);
    await page.getByTestId('restore-ring-1').click();
    await waitForText(page.getByTestId('ring-1'), '80');
    assert.equal(await page.getByTestId('remove-ring-1').getAttribute('title'), 'Remove Ring');
  });

  it('adds and removes planets, renaming the rows and keeping the train solvable', async () => {
    const page = await english();
    const stage = page.getByTestId('stage-1');
    assert.equal(await page.getByTestId('remove-planet-1-1').count(), 0);
    assert.match(await stage.textContent() ?? '', /Planet(?! \d)/);
    await page.getByTestId('add-planet-1').click();
    await waitForText(page.getByTestId('planet-1-2'), '20');
    const stageText = (await stage.textContent()) ?? '';
    assert.ok(stageText.includes('Planet 1') && stageText.includes('Planet 2'), stageText);
    // The ring grows so that the straight carrier fits: 40 + 2 * (20 + 20).
    await waitForText(page.getByTestId('ring-1'), '120');
    await waitForText(page.getByTestId('result-speed-omega_p1_2').locator('.editor-speed-card-label'), 'Planet 2');
    await page.getByTestId('remove-planet-1-1').click();
    await page.getByTestId('planet-1-2').waitFor({ state: 'detached' });
    assert.equal(await page.getByTestId('remove-planet-1-1').count(), 0);
    assert.equal(await page.getByTestId('result-error').count(), 0);
  });

  it('holds planet sets within what fits and commits arrow keys at once', async () => {
    const page = await english();
    const copies = page.getByTestId('copies-1');
    assert.equal(await copies.inputValue(), '3');
    const max = Number(await copies.getAttribute('aria-valuemax'));
    assert.ok(max >= 3, `cap ${max}`);
    await copies.focus();
    await copies.press('ArrowUp');
    await waitForText(copies, String(Math.min(4, max)));
    await copies.selectText();
    await copies.pressSequentially('99');
    await copies.blur();
    await waitForText(copies, String(max));
    await copies.selectText();
    await copies.pressSequentially('0');
    await copies.blur();
    await waitForText(copies, '1');
    assert.equal(await text(page, 'result-ratio-value'), '-5.0');
  });
});
