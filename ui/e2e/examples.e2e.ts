import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { chooseExample, openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const preferences = preferencesRecord({ decimals: 4, decimalSeparator: '.' });
const open = () => openEditor(env.session, env.server.url, { storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': preferences } });

// The ratio of every configuration, input speed over output speed: EX1 by the fundamental equation
// of a 24/12/48 stage, the transmissions as their makers give them.
const examples: { button: number; title: string; stages: number; configs: [string, string, string][] }[] = [
  { button: 1, title: 'Different ratios\nin one planetary', stages: 1, configs: [
    ['e1', 'Ratio 1', 'Sun / Carrier: 1.0000'],
    ['e2', 'Ratio 2', 'Sun / Ring: -2.0000'],
    ['e3', 'Ratio 3', 'Sun / Carrier: 3.0000'],
    ['e4', 'Ratio 4', 'Ring / Carrier: 1.5000'],
  ] },
  { button: 2, title: 'Ford Model T\nAutomatic Transmission', stages: 3, configs: [
    ['f1', '1st gear', 'Planetary 1 • Carrier / Planetary 1 • Sun: 2.7500'],
    ['f2', '2nd gear', 'Planetary 1 • Carrier / Planetary 1 • Sun: 1.0000'],
    ['fr', 'Reverse gear', 'Planetary 1 • Carrier / Planetary 1 • Sun: -4.0000'],
  ] },
  { button: 3, title: 'Allison 1000\nAutomatic Transmission', stages: 3, configs: [
    ['g1', '1st gear', 'Planetary 1 • Sun / Planetary 3 • Carrier: 3.1020'],
    ['g2', '2nd gear', 'Planetary 1 • Sun / Planetary 3 • Carrier: 1.8107'],
    ['g3', '3rd gear', 'Planetary 1 • Sun / Planetary 3 • Carrier: 1.4063'],
    ['g4', '4th gear', 'Planetary 1 • Sun / Planetary 3 • Carrier: 1.0000'],
    ['g5', '5th gear', 'Planetary 1 • Sun / Planetary 3 • Carrier: 0.7117'],
    ['gr', 'Reverse gear', 'Planetary 1 • Sun / Planetary 3 • Carrier: -4.4916'],
  ] },
  { button: 4, title: '4R70W Automatic Transmission\nRavigneaux Type', stages: 2, configs: [
    ['r1', '1st gear', 'Planetary 1 • Sun / Planetary 2 • Ring: 2.8387'],
    ['r2', '2nd gear', 'Planetary 1 • Sun / Planetary 2 • Ring: 1.5545'],
    ['r3', '3rd gear', 'Planetary 1 • Sun / Planetary 2 • Ring: 1.0000'],
    ['r4', '4th gear', 'Planetary 1 • Carrier / Planetary 2 • Ring: 0.6984'],
    ['rr', 'Reverse gear', 'Planetary 2 • Sun / Planetary 2 • Ring: -2.3158'],
  ] },
];

const ratioLine = (page: Page) => page.getByTestId('result-ratio').locator('div').nth(1);

describe('built-in examples', () => {
  for (const ex of examples) {
    it(`example ${ex.button} loads with its title and solves every configuration`, async () => {
      const page = await open();
      await chooseExample(page, ex.button);
      await waitForText(page.getByTestId('example-box').locator('.editor-example-title'), ex.title);
      assert.equal(await page.locator('.editor-stage').count(), ex.stages);
      const [firstId, , firstRatio] = ex.configs[0];
      assert.equal(await page.getByTestId(`example-config-${firstId}`).getAttribute('aria-pressed'), 'true');
      await waitForText(ratioLine(page), firstRatio);
      for (const [id, label, ratio] of ex.configs) {
        const button = page.getByTestId(`example-config-${id}`);
        await waitForText(button, label);
        await button.click();
        await waitForText(ratioLine(page), ratio);
        assert.equal(await button.getAttribute('aria-pressed'), 'true');
        assert.equal(await page.getByTestId('result-error').count(), 0);
      }
      // The first edit ends the example mode and its configurations box.
      await page.getByTestId('action-add-speed').click();
      await page.getByTestId('example-box').waitFor({ state: 'detached' });
      assert.deepEqual(pageErrors(page), []);
    });
  }

  it('shows the configurations in Portuguese', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'pt' } });
    await chooseExample(page, 3);
    await waitForText(page.getByTestId('example-box').locator('.editor-example-title'), 'Transmissão automática\nAllison 1000');
    await waitForText(page.getByTestId('example-config-gr'), 'Marcha ré');
    await page.getByTestId('example-config-g5').click();
    await waitForText(ratioLine(page), 'Planetária 1 • Solar / Planetária 3 • Braço: 0,7');
    // 11/4 at one decimal: the half goes up.
    await chooseExample(page, 2);
    await waitForText(ratioLine(page), 'Planetária 1 • Braço / Planetária 1 • Solar: 2,8');
  });
});
