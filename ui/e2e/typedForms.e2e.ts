import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { holdClock, letPageTimePass, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
  // The page's timers run on a clock the tests can move: a pause of theirs is one the page sees.
  await env.session.context.clock.install();
});
after(() => stopEnvironment(env));

type Lang = 'en' | 'pt';
const open = (lang: Lang) => openEditor(env.session, env.server.url, { storage: { lang } });
const speedCard = (page: Page, id: string) => page.getByTestId(`result-speed-${id}`).locator('.editor-speed-card-value');

/**
 * Replaces the field's text key by key, as a person does, with `pause` ms of the page's time after
 * each key. Without a pause the page's clock is held while the keys go in: a busy machine may take
 * longer than the typing delay between two of them, and the page would commit the first keys alone.
 */
async function typeOver(field: Locator, text: string, pause = 0) {
  await field.selectText();
  if (!pause) {
    await holdClock(field.page());
    await field.page().keyboard.type(text);
    return field.page().clock.resume();
  }
  for (const key of text) {
    await field.page().keyboard.type(key);
    await letPageTimePass(field.page(), pause);
  }
}

// Longer than the 500 ms after which a typed number commits.
const slowly = 700;

describe('typing in the forms', () => {
  for (const lang of ['en', 'pt'] as const) {
    const sep = lang === 'en' ? '.' : ',';
    it(`keeps slowly typed numbers whole and reads a decimal comma like a point (${lang})`, async () => {
      const page = await open(lang);
      await waitForText(speedCard(page, 'omega_b1'), `2${sep}0 rpm`);

      // A pause after "3" commits 3, held at 6; the field keeps "3", so the "2" makes 32, not 62.
      const sun = page.getByTestId('sun-1');
      await typeOver(sun, '3', slowly);
      assert.equal(await sun.inputValue(), '3');
      await page.keyboard.type('2');
      await sun.blur();
      await waitForText(sun, '32');
      await typeOver(sun, '40');
      await sun.press('Enter');
      await waitForText(speedCard(page, 'omega_b1'), `2${sep}0 rpm`);
      // The field's own step buttons, shown in place of a number input's, commit at once.
      await page.getByTestId('sun-1-up').click();
      await waitForText(sun, '41');
      await page.getByTestId('sun-1-down').click();
      await waitForText(sun, '40');

      const ring = page.getByTestId('ring-1');
      await typeOver(ring, '100', slowly);
      await ring.press('Enter');
      await waitForText(ring, '100');
      // The committed value is the clamp of the whole text, shown once Enter is pressed.
      await typeOver(ring, '1e9', slowly);
      assert.equal(await ring.inputValue(), '1e9');
      await ring.press('Enter');
      await waitForText(ring, '400');
      await typeOver(ring, '80');
      await ring.press('Enter');
      await waitForText(speedCard(page, 'omega_b1'), `2${sep}0 rpm`);

      // A count is a whole number: 12.5 teeth, with either separator, are 13.
      const planet = page.getByTestId('planet-1-1');
      await typeOver(planet, `12${sep}5`);
      await planet.press('Enter');
      await waitForText(planet, '13');
      await typeOver(planet, '20');
      await planet.press('Enter');

      // A speed typed slowly with a comma; the field shows "." and the chosen decimals once left.
      const speed = page.getByTestId('speed-value-1');
      await typeOver(speed, '2,5', slowly);
      assert.equal(await speed.inputValue(), '2,5');
      await speed.blur();
      await waitForText(speed, '2.5');
      await waitForText(speedCard(page, 'omega_s1'), `2${sep}5 rpm`);
      const carrier: string[] = [];
      for (const text of ['1,5', '1.5']) {
        await typeOver(speed, text);
        await speed.press('Enter');
        await waitForText(speedCard(page, 'omega_s1'), `1${sep}5 rpm`);
        carrier.push((await speedCard(page, 'omega_b1').textContent()) ?? '');
      }
      assert.equal(carrier[0], carrier[1]);
      // Both separators, or two of one, make no number: the speed stays.
      for (const text of ['1,5.2', '1..5']) {
        await typeOver(speed, text);
        await speed.press('Enter');
        await waitForText(speed, '1.5');
      }
      assert.equal(await speedCard(page, 'omega_s1').textContent(), `1${sep}5 rpm`);

      // Gear data typed slowly with a comma, applied by Enter.
      await page.getByTestId('section-gear').locator('.win-data-title-btn').click();
      const width = page.getByTestId('gear-gearWidth');
      await typeOver(width, '12,5', slowly);
      assert.equal(await width.inputValue(), '12,5');
      await width.press('Enter');
      await width.blur();
      await waitForText(width, '12.5');

      // The gear data dialog: its toggles' labels fit their buttons, and Escape closes it.
      await page.getByTestId('action-gear-data').click();
      const dialog = page.getByTestId('gear-dialog');
      await dialog.waitFor();
      const overflowing = await dialog.locator('.editor-toggle').evaluateAll((buttons) =>
        buttons.filter((b) => b.scrollWidth > b.clientWidth).map((b) => b.textContent));
      assert.deepEqual(overflowing, []);
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      assert.deepEqual(pageErrors(page), []);
    });
  }
});

/** A file with fractional, negative and zero counts; read, it is the train built by hand below. */
const badCounts = {
  version: 1,
  app: 'Girandel',
  data: {
    stages: [
      { id: 1, solarZ: 40.4, planetsZ: [19.6], annulusZ: 80.3, planetCopies: 3 },
      { id: 2, solarZ: -40, planetsZ: [12.4, 0], annulusZ: 30.2, lastSolarZ: 0, planetCopies: 1 },
    ],
    speeds: [{ var: 'omega_s1', value: 10 }, { var: 'omega_a1', value: -2 }],
    ratio: { entrada: 'omega_s1', saida: 'omega_a1' },
    couplings: [{ a: 'omega_b1', b: 'omega_s2' }, { a: 'omega_a2', b: 'omega_a1' }],
  },
};

const toothFields = (page: Page) =>
  page.locator('input[data-testid^=sun-], input[data-testid^=planet-], input[data-testid^=ring-]').evaluateAll((els) =>
    els.map((el) => `${el.getAttribute('data-testid')}=${(el as HTMLInputElement).value}`));

async function typeCount(page: Page, testId: string, text: string) {
  const field = page.getByTestId(testId);
  await typeOver(field, text);
  await field.press('Enter');
  await waitForText(field, text);
}

/** Every text on the page a person can read, the chosen option of every select included. */
const readableText = (page: Page) =>
  page.evaluate(() => [
    document.body.innerText,
    ...[...document.querySelectorAll('select')].map((s) => s.selectedOptions[0]?.textContent ?? ''),
    ...[...document.querySelectorAll('input')].map((i) => i.value),
  ].join('\n'));

describe('counts from a file and stage removal', () => {
  for (const lang of ['en', 'pt'] as const) {
    it(`opens bad counts as whole counts, solves them as typed by hand, and forgets a removed stage (${lang})`, async () => {
      const page = await open(lang);
      await page.getByTestId('project-file-input').setInputFiles({
        name: 'counts.girx', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(badCounts)),
      });
      await waitForText(page.getByTestId('sun-2'), '6');
      const opened = await toothFields(page);
      assert.deepEqual(opened, ['sun-1=40', 'planet-1-1=20', 'ring-1=80', 'sun-2=6', 'planet-2-1=12', 'ring-2=30']);
      const results = (await page.getByTestId('results-panel').textContent()) ?? '';
      assert.doesNotMatch(results, /NaN/);
      assert.equal(await page.getByTestId('result-error').count(), 0);

      // The file holds no per-stage gear data, which the editor adds: New may ask about saving it.
      await page.getByTestId('action-new').click();
      await page.waitForFunction(() => document.querySelector('[data-testid=unsaved-dialog]') || !document.querySelector('[data-testid=sun-2]'));
      const asked = page.getByTestId('unsaved-dialog');
      if (await asked.count()) await asked.getByRole('button', { name: lang === 'en' ? "Don't Save" : 'Não Salvar' }).click();
      await page.getByTestId('sun-2').waitFor({ state: 'detached' });
      await page.getByTestId('action-add-planetary').click();
      await typeCount(page, 'sun-2', '6');
      await typeCount(page, 'planet-2-1', '12');
      await typeCount(page, 'ring-2', '30');
      await typeCount(page, 'copies-2', '1');
      await page.getByTestId('coupling-a-1').selectOption('omega_b1');
      await page.getByTestId('coupling-b-1').selectOption('omega_s2');
      await page.getByTestId('coupling-a-2').selectOption('omega_a2');
      await page.getByTestId('coupling-b-2').selectOption('omega_a1');
      assert.deepEqual(await toothFields(page), opened);
      await waitForText(page.getByTestId('results-panel'), results);

      // Members of stage 2 in a speed, a ratio and both couplings; removing the stage forgets them all.
      await page.getByTestId('action-add-speed').click();
      await page.getByTestId('speed-member-3').selectOption('omega_b2');
      await page.getByTestId('ratio-output-1').selectOption('omega_b2');
      await page.getByTestId('remove-stage-2').click();
      await page.getByTestId('sun-2').waitFor({ state: 'detached' });
      const shown = await readableText(page);
      assert.doesNotMatch(shown, /omega_/);
      assert.doesNotMatch(shown, /NaN/);
      assert.equal(await page.getByTestId('speed-member-3').inputValue(), '');
      assert.equal(await page.getByTestId('ratio-output-1').inputValue(), '');
      assert.deepEqual(pageErrors(page), []);
    });
  }
});
