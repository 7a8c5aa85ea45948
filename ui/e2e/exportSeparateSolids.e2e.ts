import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { unzipSync } from 'fflate';
import { defaultPreferences } from '../src/core/preferences';
import { createEditorStore } from '../src/editor/editorStore';
import { buildProjectFile, projectFileText } from '../src/editor/projectFile';
import { openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, type E2EEnvironment } from './harness';

let env: E2EEnvironment;

/** Two stages whose first planets are coupled while their carriers turn apart: no sleeve joins them. */
function projectWithPlanetsApart(): string {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  const { editor } = store.getState();
  store.replaceState({
    ...editor,
    stages: [
      { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 },
      { id: 2, solarZ: 40, planetsZ: [20, 20, 20], annulusZ: 120, planetCopies: 3 },
    ],
    couplings: [{ a: 'omega_p1_1', b: 'omega_p2_1' }],
    speeds: [],
  });
  const text = projectFileText(buildProjectFile(store.getState().editor));
  store.dispose();
  return text;
}

describe('export of a body made of solids that do not touch', () => {
  before(async () => {
    env = await startEnvironment({ webgl: false });
  });
  after(() => stopEnvironment(env));

  it('downloads the archive and names the body and its count of solids in an alert', async () => {
    const page = await openEditor(env.session, env.server.url, {
      storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': preferencesRecord() },
    });
    await page.getByTestId('project-file-input').setInputFiles({ name: 'apart.girx', mimeType: 'application/json', buffer: Buffer.from(projectWithPlanetsApart()) });
    await page.waitForFunction(() => document.title.startsWith('apart.girx'));
    const alert = page.waitForEvent('dialog').then(async (d) => {
      const message = d.message();
      await d.accept();
      return message;
    });
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByTestId('action-export-stl').click()]);
    const files = unzipSync(new Uint8Array(await readFile(await download.path())));
    assert.ok('coupled_planet1_1_planet2_1.stl' in files, Object.keys(files).join(', '));
    assert.equal(await alert, 'These bodies are made of separate solids that do not touch: coupled_planet1_1_planet2_1 (2 solids).');
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });
});
