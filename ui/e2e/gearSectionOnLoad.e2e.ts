// The gear data section stays as the user left it when an example loads; New and Open fold it.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { chooseExample, openEditor, pageErrors, startEnvironment, stopEnvironment, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

describe('the gear data section', () => {
  it('stays open while examples load, and folds on New', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
    const section = page.getByTestId('section-gear');
    const form = page.getByTestId('gear-pressureAngleDeg');
    await section.getByRole('button', { name: 'Gear data' }).click();
    await form.waitFor();
    for (const n of [3, 1]) {
      await chooseExample(page, n);
      await page.getByTestId('example-box').waitFor();
      await page.getByTestId('stage-1').waitFor();
      assert.equal(await form.isVisible(), true, `open after example ${n}`);
    }
    await page.getByTestId('action-new').click();
    await page.getByTestId('unsaved-dialog').getByRole('button', { name: "Don't Save" }).click();
    await form.waitFor({ state: 'detached' });
    assert.equal(await section.getByRole('button', { name: 'Gear data' }).getAttribute('aria-expanded'), 'false');
    assert.deepEqual(pageErrors(page), []);
  });
});
