import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { chooseLanguage, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const open = (lang: 'en' | 'pt') => openEditor(env.session, env.server.url, { storage: { lang } });
const card = (page: Page, id: string) => page.getByTestId(`result-speed-${id}`);
const errors = async (page: Page) => page.getByTestId('result-error').allTextContents();
const optionDisabled = (page: Page, select: string, value: string) =>
  page.getByTestId(select).locator(`option[value="${value}"]`).evaluate((o) => (o as HTMLOptionElement).disabled);

// Typed over the field's text, which is never empty meanwhile: an empty ring field left for the
// typing delay (a loaded machine may take that long between two steps) removes the ring.
async function typeInto(page: Page, testId: string, value: string) {
  const field = page.getByTestId(testId);
  await field.selectText();
  await field.pressSequentially(value);
  await field.blur();
}

describe('known speeds and the results messages', () => {
  it('reports a solved, an overdetermined and an underdetermined train in English', async () => {
    const page = await open('en');
    await waitForText(page.getByTestId('result-ratio'), 'Speed ratio 1Sun / Ring: -5.0');
    const labels = await page.locator('.editor-speed-card-label').allTextContents();
    assert.deepEqual(labels, ['Sun', 'Planet', 'Ring', 'Carrier']);

    await page.getByTestId('action-add-speed').click();
    assert.equal(await optionDisabled(page, 'speed-member-3', 'omega_s1'), true);
    assert.equal(await optionDisabled(page, 'speed-member-1', 'omega_s1'), false);
    await page.getByTestId('speed-member-3').selectOption('omega_b1');
    await typeInto(page, 'speed-value-3', '5');
    await waitForText(page.getByTestId('result-error'), 'Error: The kinematic system is overdetermined. Remove 1 known velocity or coupling.');
    assert.equal(await page.getByTestId('result-none').textContent(), 'No results');

    // A third speed that agrees with the other two is solved without an error.
    await typeInto(page, 'speed-value-3', '2');
    await waitForText(card(page, 'omega_b1'), 'Carrier2.0 rpm');
    assert.deepEqual(await errors(page), []);

    await page.getByTestId('remove-speed-2').click();
    await page.getByTestId('remove-speed-2').click();
    await waitForText(page.getByTestId('result-error'), 'Error: The kinematic system is underdetermined. Add 1 more known velocity or coupling.');
    // The last row cannot be removed.
    assert.equal(await page.getByTestId('remove-speed-1').count(), 0);
    assert.deepEqual(pageErrors(page), []);
  });

  it('says the same in Portuguese and changes language in place', async () => {
    const page = await open('pt');
    await waitForText(page.getByTestId('result-ratio'), 'Relação de velocidades 1Solar / Anelar: -5,0');
    await page.getByTestId('remove-speed-2').click();
    await waitForText(page.getByTestId('result-error'),
      'Erro: O sistema cinemático está subdeterminado. Adicione mais 1 velocidade conhecida ou acoplamento.');
    await chooseLanguage(page, 'en');
    await waitForText(page.getByTestId('result-error'), 'Error: The kinematic system is underdetermined. Add 1 more known velocity or coupling.');
    await waitForText(page.getByTestId('result-none'), 'No results');
    await chooseLanguage(page, 'pt');
    await waitForText(page.getByTestId('result-none'), 'Sem resultados');
    await page.getByTestId('action-add-speed').click();
    await page.getByTestId('speed-member-2').selectOption('omega_a1');
    await page.getByTestId('action-add-speed').click();
    await page.getByTestId('speed-member-3').selectOption('omega_b1');
    await typeInto(page, 'speed-value-3', '7');
    await waitForText(page.getByTestId('result-error'),
      'Erro: O sistema cinemático está superdeterminado. Retire 1 velocidade conhecida ou acoplamento.');
  });

  it('reports a stage that cannot be assembled in both languages', async () => {
    const page = await open('en');
    await typeInto(page, 'ring-1', '81');
    await waitForText(page.getByTestId('result-error'), /^Error: Planetary 1: \S/);
    const english = (await errors(page))[0].replace('Error: Planetary 1: ', '');
    await chooseLanguage(page, 'pt');
    await waitForText(page.getByTestId('result-error'), /^Erro: Planetária 1: \S/);
    // The assembly message itself is translated, not only its prefix.
    assert.notEqual((await errors(page))[0].replace('Erro: Planetária 1: ', ''), english);
    assert.equal(await page.getByTestId('result-none').textContent(), 'Sem resultados');
  });
});

describe('couplings and ratios', () => {
  it('couples members of two stages and groups the speeds by stage', async () => {
    const page = await open('en');
    assert.equal(await page.getByTestId('section-couplings').count(), 0);
    await page.getByTestId('action-add-planetary').click();
    await page.getByTestId('section-couplings').waitFor();
    await waitForText(page.getByTestId('result-error'), 'Error: The kinematic system is underdetermined. Add 2 more known velocities or couplings.');

    await page.getByTestId('coupling-a-1').selectOption('omega_b1');
    assert.equal(await optionDisabled(page, 'coupling-b-1', 'omega_b1'), true);
    await page.getByTestId('coupling-b-1').selectOption('omega_s2');
    assert.equal(await optionDisabled(page, 'coupling-a-1', 'omega_s2'), true);
    await page.getByTestId('coupling-a-2').selectOption('omega_a1');
    await page.getByTestId('coupling-b-2').selectOption('omega_a2');
    // Stage 2: sun at the carrier's 2 rpm, ring at -2 rpm, so its carrier turns at (40*2 - 80*2) / 120.
    await waitForText(card(page, 'omega_b2'), 'Carrier-0.7 rpm');
    await waitForText(page.getByTestId('result-group-2').locator('.editor-speed-group-heading'), 'Planetary 2');
    await waitForText(page.getByTestId('result-group-1').locator('.editor-speed-group-heading'), 'Planetary 1');

    await page.getByTestId('remove-coupling-2').click();
    await page.getByTestId('remove-coupling-1').click();
    await waitForText(page.getByTestId('coupling-a-1'), '');
    assert.equal(await page.getByTestId('remove-coupling-1').count(), 0);
    await page.getByTestId('remove-stage-2').click();
    await page.getByTestId('section-couplings').waitFor({ state: 'detached' });
    assert.equal(await page.getByTestId('remove-stage-1').count(), 0);
  });

  it('solves extra ratios and makes the second the main one when the first is removed', async () => {
    const page = await open('en');
    await page.getByTestId('action-add-ratio').click();
    await waitForText(page.getByTestId('ratio-2').locator('.editor-ratio-heading'), 'Ratio 2');
    assert.equal(await page.getByTestId('result-ratio').count(), 1);
    await page.getByTestId('ratio-input-2').selectOption('omega_s1');
    await page.getByTestId('ratio-output-2').selectOption('omega_b1');
    await waitForText(page.getByTestId('result-ratio').nth(1), 'Speed ratio 2Sun / Carrier: 5.0');
    await page.getByTestId('remove-ratio-1').click();
    await waitForText(page.getByTestId('ratio-1').locator('.editor-ratio-heading'), 'Ratio 1');
    await waitForText(page.getByTestId('result-ratio'), 'Speed ratio 1Sun / Carrier: 5.0');
    assert.equal(await page.getByTestId('remove-ratio-1').count(), 0);
    // Choosing the placeholder clears an end: no ratio is complete, the row is empty.
    await page.getByTestId('ratio-output-1').selectOption('');
    await page.getByTestId('result-ratio').waitFor({ state: 'detached' });
    await waitForText(card(page, 'omega_b1'), 'Carrier2.0 rpm');
  });
});
