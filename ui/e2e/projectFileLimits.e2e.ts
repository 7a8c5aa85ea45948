// Project files as a user opens them in web mode (File › Open, then the browser's file chooser): a
// file longer than any train is refused with an alert that says why, a file whose tooth counts had to
// be rewritten opens as modified; and a chain that cannot stand between its sun and ring is refused
// in the results as it is typed.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { chooserFrom, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const open = (lang: 'en' | 'pt') => openEditor(env.session, env.server.url, { storage: { lang } });

/** File › Open in the menu bar, and the file given to the chooser that opens. */
async function openThroughMenu(page: Page, name: string, text: string): Promise<void> {
  await page.getByTestId('menu-file').click();
  const chooser = await chooserFrom(page, () => page.getByTestId('menu-file-open').click());
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text) });
}

/** The next alert's text, answered. */
const nextAlert = (page: Page) =>
  page.waitForEvent('dialog').then(async (d) => {
    const message = d.message();
    await d.dismiss();
    return message;
  });

/** The editor's own file of its starting train (sun 40, planet 20, ring 80), as Save writes it. */
async function savedFile(page: Page): Promise<Record<string, any>> {
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByTestId('action-save').click()]);
  return JSON.parse(await readFile(await download.path(), 'utf8'));
}

const stage = (id: number, planetsZ: number[] = [20]) => ({ id, solarZ: 40, planetsZ, annulusZ: 80 });

describe('a project file longer than any train', () => {
  it('of 1,000 stages is refused with an alert that says why, and the train stays', async () => {
    const page = await open('en');
    await page.getByTestId('sun-1').fill('30');
    await page.getByTestId('sun-1').press('Enter');
    const file = JSON.stringify({ version: 1, data: { stages: Array.from({ length: 1000 }, (_, i) => stage(i + 1)) } });
    const alert = nextAlert(page);
    await openThroughMenu(page, 'long.girx', file);
    // The edited project is not lost: its question comes first, and "Don't Save" lets the file be read.
    await page.getByTestId('unsaved-dialog').getByRole('button', { name: "Don't Save" }).click();
    assert.equal(await alert, 'Invalid planetary file: it has 1000 planetary stages, and at most 64 can be opened.');
    await waitForText(page.getByTestId('sun-1'), '30');
    assert.equal(await page.getByTestId('stage-2').count(), 0);
    assert.equal(await page.title(), 'Untitled - Girandel');
    assert.deepEqual(pageErrors(page), []);
  });

  it('with a chain of 2,000 planets is refused in Portuguese too', async () => {
    const page = await open('pt');
    const file = JSON.stringify({ version: 1, data: { stages: [stage(1), stage(2, Array(2000).fill(20))] } });
    const alert = nextAlert(page);
    await openThroughMenu(page, 'longa.girx', file);
    assert.equal(await alert, 'Arquivo de planetária inválido: tem uma cadeia de 2000 planetas, e no máximo 16 por planetária podem ser abertos.');
    await waitForText(page.getByTestId('sun-1'), '40');
    assert.equal(await page.getByTestId('planet-1-2').count(), 0);
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('a project file whose tooth counts are rewritten on reading', () => {
  it('with a ring of 500 opens held at 400 and marked modified: New asks to save it', async () => {
    const page = await open('en');
    const file = await savedFile(page);
    // The same file untouched opens clean: New replaces it without a question.
    await openThroughMenu(page, 'clean.girx', JSON.stringify(file));
    await waitForText(page.getByTestId('ring-1'), '80');
    assert.equal(await page.title(), 'clean.girx - Girandel');
    await page.getByTestId('action-new').click();
    // New has run (the title lost the path) without asking.
    await page.waitForFunction(() => document.title === 'Untitled - Girandel');
    assert.equal(await page.getByTestId('unsaved-dialog').count(), 0);

    file.data.stages[0].annulusZ = 500;
    await openThroughMenu(page, 'odd.girx', JSON.stringify(file));
    await waitForText(page.getByTestId('ring-1'), '400');
    assert.equal(await page.title(), 'odd.girx - Girandel');
    await page.getByTestId('action-new').click();
    await waitForText(page.getByTestId('unsaved-text'), 'Do you want to save changes to odd.girx?');
    await page.getByTestId('unsaved-dialog').getByRole('button', { name: 'Cancel' }).click();
    await waitForText(page.getByTestId('ring-1'), '400');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('a chain that cannot stand between its sun and ring', () => {
  it('is refused in the results as the ring is typed, and taken one tooth up', async () => {
    const page = await open('en');
    // From one planet to two the ring grows to 120 for a straight carrier.
    await page.getByTestId('add-planet-1').click();
    await waitForText(page.getByTestId('ring-1'), '120');
    const ring = page.getByTestId('ring-1');
    await ring.fill('83');
    await ring.press('Enter');
    await waitForText(
      page.getByTestId('result-error'),
      'Error: Planetary 1: Impossible assembly: planet 1 does not fit between the sun and the ring; the ring needs at least 84 teeth (current: 83).',
    );
    await ring.fill('84');
    await ring.press('Enter');
    await page.getByTestId('result-error').waitFor({ state: 'detached' });
    await waitForText(page.getByTestId('result-speed-omega_p1_2').locator('.editor-speed-card-label'), 'Planet 2');
    assert.deepEqual(pageErrors(page), []);
  });
});
