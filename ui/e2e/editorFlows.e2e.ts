import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { chooseExample, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForDisabled, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const open = (lang: 'en' | 'pt' = 'en') => openEditor(env.session, env.server.url, { storage: { lang } });

// Typed over the field's text, which is never empty meanwhile: a count field left empty for the
// typing delay (a loaded machine may take that long between two steps) commits the empty text.
async function typeInto(page: Page, testId: string, value: string) {
  const field = page.getByTestId(testId);
  await field.selectText();
  await field.pressSequentially(value);
}

/** Every tooth count, planet set and chosen member the form shows, in order. */
const trainShown = (page: Page) =>
  page.getByTestId('input-panel').evaluate((panel) =>
    [...panel.querySelectorAll('input[role=spinbutton], select')]
      .filter((el) => !(el as HTMLElement).closest('[data-testid=section-gear]'))
      .map((el) => `${el.getAttribute('data-testid')}=${(el as HTMLInputElement).value}`),
  );

describe('editor without WebGL', () => {
  it('says so in place of the 3D view, in the chosen language, and the train is still solved', async () => {
    for (const [lang, text] of [
      ['en', /^The 3D view could not be shown in this browser/],
      ['pt', /^Não foi possível mostrar a vista 3D neste navegador/],
    ] as const) {
      const page = await open(lang);
      await waitForText(page.getByTestId('scene-failed'), text);
      assert.equal(await page.locator('canvas').count(), 0);
      await page.getByTestId('sun-1').fill('20');
      await page.getByTestId('sun-1').press('Enter');
      await waitForText(page.getByTestId('result-error'), lang === 'en' ? /^Error: Planetary 1: / : /^Erro: Planetária 1: /);
      assert.deepEqual(pageErrors(page), []);
    }
  });
});

describe('undo and redo', () => {
  it('take back an edit together with its corrections and bring it again', async () => {
    const page = await open();
    const undo = page.getByTestId('action-undo');
    const redo = page.getByTestId('action-redo');
    assert.equal(await undo.isDisabled(), true);
    await page.getByTestId('add-planet-1').click();
    await waitForText(page.getByTestId('ring-1'), '120');
    await undo.click();
    await page.getByTestId('planet-1-2').waitFor({ state: 'detached' });
    await waitForText(page.getByTestId('ring-1'), '80');
    await waitForDisabled(undo);
    await redo.click();
    await waitForText(page.getByTestId('planet-1-2'), '20');
    await waitForText(page.getByTestId('ring-1'), '120');
    await waitForDisabled(redo);

    // A typed count is one step once committed.
    await typeInto(page, 'sun-1', '20');
    await page.getByTestId('sun-1').blur();
    await waitForText(page.getByTestId('ring-1'), '120');
    await undo.click();
    await waitForText(page.getByTestId('sun-1'), '40');
    await waitForText(page.getByTestId('result-ratio-value'), '-5.0');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('gear data', () => {
  it('edits the shared data: a typed value waits for Apply, toggles apply at once', async () => {
    const page = await open();
    await page.getByTestId('section-gear').locator('.win-data-title-btn').click();
    const pressure = page.getByTestId('gear-pressureAngleDeg');
    await waitForText(pressure, '20.0');
    assert.equal(await page.getByTestId('gear-stageSpacing').isDisabled(), true);
    assert.equal(await page.getByTestId('gear-sameData').isDisabled(), true);
    await pressure.fill('70');
    await pressure.blur();
    await waitForText(pressure, '70.0');
    await page.getByTestId('gear-apply').click();
    await waitForText(pressure, '50.0');

    // Typing a width, then pressing Teeth depth applies the width too.
    await page.getByTestId('gear-gearWidth').fill('12');
    await page.getByTestId('gear-toothProfile').click();
    await waitForText(page.getByTestId('gear-toothProfile'), 'Stub');
    await page.getByTestId('gear-gearWidth').blur();
    await waitForText(page.getByTestId('gear-gearWidth'), '12.0');
    await page.getByTestId('action-undo').click();
    await waitForText(page.getByTestId('gear-toothProfile'), 'Full depth');
    await waitForText(page.getByTestId('gear-gearWidth'), '10.0');

    await page.getByTestId('gear-reset').click();
    await waitForText(pressure, '20.0');
  });

  it('keeps data per stage in the stage table and shares the first stage when turned on again', async () => {
    const page = await open();
    await page.getByTestId('action-add-planetary').click();
    await page.getByTestId('action-gear-data').click();
    const dialog = page.getByTestId('gear-dialog');
    await dialog.waitFor();
    await page.getByTestId('gear-dialog-sameData').click();
    await waitForText(page.getByTestId('gear-dialog-sameData'), 'Disabled');
    await page.getByTestId('gear-dialog-2-helixAngleDeg').fill('15');
    assert.equal(await page.getByTestId('gear-dialog-2-stageSpacing').isDisabled(), true);
    assert.equal(await page.getByTestId('gear-dialog-1-stageSpacing').isDisabled(), false);
    // The section and the dialog show the same copies.
    await waitForText(page.getByTestId('gear-2-helixAngleDeg'), /^15(\.0)?$/);
    await page.getByTestId('gear-dialog-apply').click();
    await waitForText(page.getByTestId('gear-dialog-2-helixAngleDeg'), '15.0');
    await waitForText(page.getByTestId('gear-dialog-1-helixAngleDeg'), '0.0');
    await page.getByTestId('gear-dialog-2-undercut').click();
    await waitForText(page.getByTestId('gear-dialog-2-undercut'), 'Disabled');
    await waitForText(page.getByTestId('gear-dialog-1-undercut'), 'Enabled');

    // A click inside the box keeps the dialog; one on the darkened page closes it.
    await dialog.click({ position: { x: 5, y: 5 } });
    assert.equal(await dialog.isVisible(), true);
    await page.getByTestId('gear-dialog-layer').click({ position: { x: 3, y: 3 } });
    await dialog.waitFor({ state: 'detached' });

    await page.getByTestId('gear-sameData').click();
    await waitForText(page.getByTestId('gear-sameData'), 'Enabled');
    await waitForText(page.getByTestId('gear-helixAngleDeg'), '0.0');
    await waitForText(page.getByTestId('gear-undercut'), 'Enabled');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('project file in web mode', () => {
  it('saves a download and opens it again as the same train', async () => {
    const page = await open();
    await chooseExample(page, 4);
    await page.getByTestId('example-config-r2').click();
    await page.getByTestId('action-add-ratio').click();
    await page.getByTestId('ratio-input-2').selectOption('omega_b2');
    await page.getByTestId('ratio-output-2').selectOption('omega_a2');
    await typeInto(page, 'speed-value-1', '12.5');
    await page.getByTestId('speed-value-1').blur();
    await waitForText(page.getByTestId('speed-value-1'), '12.5');
    await waitForText(page.getByTestId('result-speed-omega_s1'), 'Sun12.5 rpm');
    const before = await trainShown(page);
    const results = await page.getByTestId('results-panel').textContent();

    const [download] = await Promise.all([page.waitForEvent('download'), page.getByTestId('action-save').click()]);
    assert.equal(download.suggestedFilename(), 'Untitled.girx');
    const path = await download.path();
    const text = await readFile(path, 'utf8');
    const saved = JSON.parse(text);
    assert.equal(saved.version, 1);
    assert.equal(saved.data.stages.length, 2);

    await page.getByTestId('action-new').click();
    await waitForText(page.getByTestId('result-ratio-value'), '-5.0');
    assert.notDeepEqual(await trainShown(page), before);

    await page.getByTestId('project-file-input').setInputFiles({ name: download.suggestedFilename(), mimeType: 'application/json', buffer: Buffer.from(text) });
    await waitForText(page.getByTestId('speed-value-1'), '12.5');
    assert.deepEqual(await trainShown(page), before);
    assert.equal(await page.getByTestId('results-panel').textContent(), results);
    assert.equal(await page.title(), 'Untitled.girx - Girandel');
    assert.equal(await page.getByTestId('example-box').count(), 0);
  });

  it('refuses a text that is not a project with an alert and keeps the train', async () => {
    const page = await open('pt');
    const before = await trainShown(page);
    const alert = page.waitForEvent('dialog').then(async (d) => {
      const message = d.message();
      await d.dismiss();
      return message;
    });
    await page.getByTestId('project-file-input').setInputFiles({ name: 'x.girx', mimeType: 'application/json', buffer: Buffer.from('{"version":2}') });
    assert.equal(await alert, 'Arquivo de planetária inválido.');
    assert.deepEqual(await trainShown(page), before);
  });
});

describe('unsaved changes in web mode', () => {
  const dialog = (page: Page) => page.getByTestId('unsaved-dialog');
  const sun = (page: Page) => page.getByTestId('sun-1');

  it('asks before New replaces an edited project, and each answer does what it says', async () => {
    const page = await open('en');
    // A clean project is replaced without a question.
    await page.getByTestId('action-new').click();
    assert.equal(await dialog(page).count(), 0);
    await sun(page).fill('30');
    await sun(page).press('Enter');
    await page.getByTestId('action-new').click();
    await waitForText(page.getByTestId('unsaved-text'), 'Do you want to save changes to Untitled?');
    // A click on the box answers nothing; one on the dimmed page around it cancels.
    await page.getByTestId('unsaved-text').click();
    assert.equal(await dialog(page).count(), 1);
    await page.getByTestId('unsaved-layer').click({ position: { x: 5, y: 5 } });
    await dialog(page).waitFor({ state: 'detached' });
    await waitForText(sun(page), '30');
    // Escape cancels too.
    await page.getByTestId('action-new').click();
    await dialog(page).waitFor();
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });
    await waitForText(sun(page), '30');
    // Enter answers with the focused button: Tab goes round the three and never leaves the dialog.
    await page.getByTestId('action-new').click();
    await dialog(page).waitFor();
    const focused = () => page.evaluate(() => document.activeElement?.textContent ?? '');
    assert.equal(await focused(), 'Save');
    const seen: string[] = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      seen.push(await focused());
    }
    assert.deepEqual(seen, ["Don't Save", 'Cancel', 'Save', "Don't Save"]);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Cancel');
    await page.keyboard.press('Enter');
    await dialog(page).waitFor({ state: 'detached' });
    await waitForText(sun(page), '30');
    // Save has the focus when the dialog opens: Enter saves, then the new project comes.
    await page.getByTestId('action-new').click();
    await dialog(page).waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    assert.match(await readFile(await download.path(), 'utf8'), /"solarZ": 30/);
    await waitForText(sun(page), '40');
    // Don't Save drops the edit.
    await sun(page).fill('36');
    await sun(page).press('Enter');
    await page.getByTestId('action-new').click();
    await dialog(page).getByRole('button', { name: "Don't Save" }).click();
    await waitForText(sun(page), '40');
    assert.equal(await dialog(page).count(), 0);
    assert.deepEqual(pageErrors(page), []);
  });

  it('asks before a chosen file replaces an edited project, in Portuguese, and opens the same file twice', async () => {
    const page = await open('pt');
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByTestId('action-save').click()]);
    const file = { name: 'trem.girx', mimeType: 'application/json', buffer: await readFile(await download.path()) };
    await sun(page).fill('30');
    await sun(page).press('Enter');
    const input = page.getByTestId('project-file-input');
    await input.setInputFiles(file);
    await waitForText(page.getByTestId('unsaved-text'), 'Deseja salvar as alterações em Sem Título?');
    await dialog(page).getByRole('button', { name: 'Cancelar' }).click();
    await waitForText(sun(page), '30');
    await input.setInputFiles(file);
    await dialog(page).getByRole('button', { name: 'Não Salvar' }).click();
    await waitForText(sun(page), '40');
    assert.match(await page.title(), /^trem\.girx - /);
    // The same file chosen again is opened again (after the question the new edit raises).
    await sun(page).fill('32');
    await sun(page).press('Enter');
    await input.setInputFiles(file);
    await dialog(page).getByRole('button', { name: 'Não Salvar' }).click();
    await waitForText(sun(page), '40');
    assert.equal(await dialog(page).count(), 0);
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('project file on the desktop', () => {
  it('saves through the native dialog, then to the same path, opens natively and asks natively first', async () => {
    const page = await env.session.context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.addInitScript(() => {
      const w = window as unknown as Record<string, unknown>;
      const calls: { name: string; args: Record<string, unknown> }[] = [];
      w.__calls = calls;
      w.__unsavedAnswer = 'cancel';
      w.__opened = null;
      w.__GIRANDEL_SHELL__ = {
        invoke(name: string, args: Record<string, unknown>) {
          calls.push({ name, args });
          if (name === 'save_text_file_dialog') return Promise.resolve('/home/ana/trem.girx');
          if (name === 'save_text_file_to_path') return Promise.resolve(true);
          if (name === 'open_text_file_dialog') return Promise.resolve(w.__opened);
          if (name === 'show_unsaved_changes_dialog') return Promise.resolve(w.__unsavedAnswer);
          return Promise.resolve(null);
        },
      };
      localStorage.setItem('lang', 'pt');
    });
    await page.goto(env.server.url);
    await page.waitForSelector('html[data-editor-ready="true"]');
    type Call = { name: string; args: Record<string, unknown> };
    const calls = async (prefix: string) =>
      (await page.evaluate(() => (window as unknown as { __calls: Call[] }).__calls)).filter((c) => c.name.startsWith(prefix));
    const sun = page.getByTestId('sun-1');

    await page.getByTestId('action-save').click();
    await page.waitForFunction(() => document.title.startsWith('trem.girx - '));
    const [asked] = await calls('save_text_file_dialog');
    assert.equal(asked.args.fileName, 'Sem título.girx');
    const written = String(asked.args.content);
    assert.match(written, /"version": 1/);

    await sun.fill('30');
    await sun.press('Enter');
    await page.getByTestId('action-save').click();
    await page.waitForFunction(() => (window as unknown as { __calls: Call[] }).__calls.some((c) => c.name === 'save_text_file_to_path'));
    assert.equal((await calls('save_text_file_to_path'))[0].args.path, '/home/ana/trem.girx');

    // Unsaved again: New asks the native question, and its "cancel" keeps the train.
    await sun.fill('36');
    await sun.press('Enter');
    await page.getByTestId('action-new').click();
    await page.waitForFunction(() => (window as unknown as { __calls: Call[] }).__calls.some((c) => c.name === 'show_unsaved_changes_dialog'));
    assert.deepEqual((await calls('show_unsaved_changes_dialog'))[0].args, { projectName: 'trem.girx', lang: 'pt' });
    await waitForText(sun, '36');
    assert.equal(await page.getByTestId('unsaved-dialog').count(), 0);

    // No usable native answer: the page asks itself. Opening a file natively then loads it with its path.
    await page.evaluate((content) => {
      const w = window as unknown as Record<string, unknown>;
      w.__unsavedAnswer = null;
      w.__opened = { path: '/srv/aulas/primeiro.girx', content };
    }, written);
    await page.getByTestId('action-open').click();
    await page.getByTestId('unsaved-dialog').getByRole('button', { name: 'Não Salvar' }).click();
    await waitForText(sun, '40');
    await page.waitForFunction(() => document.title.startsWith('primeiro.girx - '));
    // The native window's title follows the page's.
    await page.waitForFunction(() => (window as unknown as { __calls: Call[] }).__calls.some((c) => c.name === 'set_window_title' && c.args.title === 'primeiro.girx - Girandel'));
    assert.deepEqual((await calls('set_window_title')).map((c) => c.args.title),
      ['Sem título - Girandel', 'trem.girx - Girandel', 'primeiro.girx - Girandel']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
