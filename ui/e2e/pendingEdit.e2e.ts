// A tooth count typed and not yet committed when the user moves on at once: New, Open, an example,
// Ctrl+Z, a member chosen. The page's clock is held still while the user acts, so "within half a
// second" holds however slow the machine is; it is then let run well past the typing delay.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { defaultPreferences } from '../src/core/preferences';
import { createEditorStore } from '../src/editor/editorStore';
import { serializeProjectFile } from '../src/editor/projectFile';
import { chooserFrom, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForDisabled, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

/** The editor in English, with the page's clock stopped: no typing delay can run out by itself. */
async function openStill(): Promise<Page> {
  await env.session.context.clock.install();
  const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(now + 1000);
  return page;
}

/** Lets the page's clock run well past the typing delay. */
const letTimePass = (page: Page) => page.clock.runFor(2000);

/** Types the text into the field key by key, over what it held, and leaves the focus in it. */
async function typeOver(page: Page, testId: string, text: string) {
  const field = page.getByTestId(testId);
  await field.focus();
  await field.selectText();
  await field.pressSequentially(text);
  await waitForText(field, text);
}

/** Commits a count at once, as Enter does. */
async function enter(page: Page, testId: string, text: string) {
  await typeOver(page, testId, text);
  await page.getByTestId(testId).press('Enter');
}

const dialog = (page: Page) => page.getByTestId('unsaved-dialog');

/** A project of its own, as the program writes it: sun 30, planet 30, ring 90. */
function otherProject(): string {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  store.dispatch({ type: 'setSunTeeth', stageId: 1, text: '30' });
  store.dispatch({ type: 'setPlanetTeeth', stageId: 1, index: 0, text: '30' });
  store.dispatch({ type: 'setRingTeeth', stageId: 1, text: '90' });
  return serializeProjectFile(store.getState().editor, 'en').json;
}

describe('a count typed just before the project changes', () => {
  it('Ctrl+N: the typed count asks to be saved, and the new project keeps its own sun, its results at once and no undo step', async () => {
    const page = await openStill();
    await enter(page, 'ring-1', '90');
    await page.getByTestId('ring-1').blur();
    const saved = page.waitForEvent('download');
    await page.keyboard.press('Control+s');
    await (await saved).cancel();
    await typeOver(page, 'sun-1', '55');
    await page.keyboard.press('Control+n');
    // The project was saved: what was typed is the change the question is about.
    await dialog(page).getByRole('button', { name: "Don't Save" }).click();
    await waitForText(page.getByTestId('sun-1'), '40');
    await waitForText(page.getByTestId('ring-1'), '80');
    // The clock still stands: the new project's results do not wait for a typing delay.
    await waitForText(page.getByTestId('result-ratio').first(), /^Speed ratio 1\s*Sun \/ Ring: -5\.0$/);
    await letTimePass(page);
    await waitForText(page.getByTestId('sun-1'), '40');
    assert.equal(await page.getByTestId('result-error').count(), 0);
    await waitForDisabled(page.getByTestId('action-undo'));
    assert.deepEqual(pageErrors(page), []);
  });

  it('Open: the opened file keeps its own sun and no undo step', async () => {
    const page = await openStill();
    await typeOver(page, 'sun-1', '55');
    const chooser = await chooserFrom(page, () => page.keyboard.press('Control+o'));
    await chooser.setFiles({ name: 'other.girx', mimeType: 'application/json', buffer: Buffer.from(otherProject()) });
    await dialog(page).getByRole('button', { name: "Don't Save" }).click();
    await waitForText(page.getByTestId('sun-1'), '30');
    await letTimePass(page);
    await waitForText(page.getByTestId('sun-1'), '30');
    await waitForText(page.getByTestId('ring-1'), '90');
    await waitForDisabled(page.getByTestId('action-undo'));
    assert.deepEqual(pageErrors(page), []);
  });

  it('an example: it loads as it is, and Undo brings back the project with the typed count', async () => {
    const page = await openStill();
    await typeOver(page, 'sun-1', '55');
    // As the desktop program's menu reaches the page: the focus stays in the field.
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: 'file.example.1' } })));
    await page.getByTestId('example-box').waitFor();
    const example = await page.getByTestId('sun-1').inputValue();
    assert.notEqual(example, '55');
    await letTimePass(page);
    await waitForText(page.getByTestId('sun-1'), example);
    await page.getByTestId('action-undo').click();
    await waitForText(page.getByTestId('sun-1'), '55');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('Ctrl+Z in a field whose count is still being typed', () => {
  it('takes back the typed count first; Redo brings it again', async () => {
    const page = await openStill();
    await enter(page, 'ring-1', '90');
    await typeOver(page, 'sun-1', '55');
    await page.keyboard.press('Control+z');
    await waitForText(page.getByTestId('sun-1'), '40');
    await waitForText(page.getByTestId('ring-1'), '90');
    await letTimePass(page);
    await waitForText(page.getByTestId('sun-1'), '40');
    await waitForDisabled(page.getByTestId('action-redo'), false);
    await page.getByTestId('action-redo').click();
    await waitForText(page.getByTestId('sun-1'), '55');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+z');
    await waitForText(page.getByTestId('ring-1'), '80');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('results during the typing delay', () => {
  it('show the labels of the train their values were solved for', async () => {
    const page = await openStill();
    const ratio = page.getByTestId('result-ratio').first();
    await waitForText(ratio, /Sun \/ Ring: -5\.0$/);
    await typeOver(page, 'sun-1', '40');
    // A member chosen right after typing: the results wait, and go on naming the ring.
    await page.getByTestId('ratio-output-1').selectOption('omega_b1');
    await waitForText(page.getByTestId('ratio-output-1'), 'omega_b1');
    await waitForText(ratio, /Sun \/ Ring: -5\.0$/);
    await letTimePass(page);
    await waitForText(ratio, /Sun \/ Carrier: 5\.0$/);
    assert.deepEqual(pageErrors(page), []);
  });
});
