import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Locator } from 'playwright-core';
import { openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';
import { countWorkerBuilds, differingPixels, sceneShot, waitForView } from './sceneShots';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment();
  await countWorkerBuilds(env.session.context);
});
after(() => stopEnvironment(env));

async function typeCount(field: Locator, text: string) {
  await field.selectText();
  await field.page().keyboard.type(text);
  await field.press('Enter');
  await waitForText(field, text);
}

describe('solids built in the worker', () => {
  it('load the worker in the page only for a large change, and the view follows the changes', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
    await page.setViewportSize({ width: 1280, height: 720 });
    const ring = page.getByTestId('ring-1');
    const initial = await ring.inputValue();
    const workerLoaded = () => page.evaluate(() => performance.getEntriesByType('resource').some((e) => /solidsWorker[^/]*\.js$/.test(e.name)));
    // The first solids are built here: nothing was shown before them.
    assert.equal(await workerLoaded(), false);
    // A ring of 300 teeth is one the worker builds; a stage that cannot be assembled stands still.
    await typeCount(ring, '300');
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => /solidsWorker[^/]*\.js$/.test(e.name)));
    // The part keeps showing its old ring until the worker's answer comes.
    await waitForView(page);
    await page.getByTestId('action-front-view').dispatchEvent('click');
    const large = await sceneShot(page);
    await typeCount(ring, initial);
    await waitForView(page);
    await page.getByTestId('action-front-view').dispatchEvent('click');
    assert.ok(differingPixels(large, await sceneShot(page)) > 1000, 'the view follows the ring from 300 teeth back to its first count');
    assert.deepEqual(pageErrors(page), []);
  });
});
