// The keys in the page's dialogs: a gear data field edits with its own keys (Ctrl+Z takes back what
// was typed in it, not an edit of the train behind the dialog); the unsaved-changes question holds
// the program's shortcuts until it is answered.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

/** Whether the page left the browser's own action of the last key press alone. */
const lastKeyKeptItsDefault = () =>
  `new Promise((done) => window.addEventListener('keydown', (e) => done(!e.defaultPrevented), { once: true }))`;

describe('keys in the gear data dialog', () => {
  it('Ctrl+Z in a field takes back what was typed in it and leaves the train alone', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
    await page.getByTestId('add-planet-1').click();
    await page.getByTestId('planet-1-2').waitFor();
    await page.getByTestId('action-gear-data').click();
    const pressure = page.getByTestId('gear-dialog-pressureAngleDeg');
    await pressure.focus();
    await pressure.selectText();
    await pressure.pressSequentially('35');
    await waitForText(pressure, '35');
    const kept = page.evaluate(lastKeyKeptItsDefault());
    await page.keyboard.press('Control+z');
    assert.equal(await kept, true);
    // The field's own undo: the browser takes back the last typing (here the "5", or the whole "35").
    await waitForText(pressure, /^(3|20|20\.0)$/);
    // The planet the program's Undo would have taken back is still there.
    assert.equal(await page.getByTestId('planet-1-2').count(), 1);
    assert.equal(await page.getByTestId('action-undo').isDisabled(), false);
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('keys while the unsaved-changes question is open', () => {
  it('run none of the program\'s shortcuts until it is answered', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
    await page.getByTestId('add-planet-1').click();
    await page.getByTestId('planet-1-2').waitFor();
    await page.keyboard.press('Control+n');
    const dialog = page.getByTestId('unsaved-dialog');
    await dialog.waitFor();
    for (const key of ['Control+l', 'Control+z', 'Control+e']) await page.keyboard.press(key);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await page.getByTestId('stage-2').count(), 0);
    assert.equal(await page.getByTestId('planet-1-2').count(), 1);
    assert.equal(await page.getByTestId('speed-row-3').count(), 0);
    // Answered, the shortcuts act again.
    await page.keyboard.press('Control+l');
    await page.getByTestId('stage-2').waitFor();
    assert.deepEqual(pageErrors(page), []);
  });
});
