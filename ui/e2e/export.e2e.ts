import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { unzipSync } from 'fflate';
import type { Page } from 'playwright-core';
import { defaultPreferences } from '../src/core/preferences';
import { createEditorStore } from '../src/editor/editorStore';
import type { ExampleId } from '../src/editor/editorState';
import { exportRequestOf, planExportBodies } from '../src/export';
import { chooseExample, openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, waitForText, waitUntil, type E2EEnvironment } from './harness';

let env: E2EEnvironment;

const storage = (lang: 'en' | 'pt', exportVisibleOnly = false) => ({
  lang,
  'girandel.stageEditorPreferences.v1': JSON.stringify({ ...JSON.parse(preferencesRecord()), exportVisibleOnly, gearAppearance: 'solid' }),
});

/** The entries a train should export, from the plan the export itself follows. */
function expectedEntries(example: ExampleId | null, extension: 'stl' | 'dxf'): string[] {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  if (example) store.loadExample(example);
  const { editor } = store.getState();
  store.dispose();
  const request = exportRequestOf({
    stages: editor.stages,
    couplings: editor.couplings,
    gearProfile: editor.gear.shared,
    hiddenParts: new Set(),
    exportVisibleOnly: false,
  });
  const plan = planExportBodies(request);
  assert.ok(plan, `no plan for ${example ?? 'the default train'}`);
  return plan.bodies.map((b) => `${b.name}.${extension}`);
}

/** Whether the progress overlay showed during the export, seen by an observer of the page. */
async function watchProgress(page: Page): Promise<void> {
  await page.evaluate(() => {
    const w = window as unknown as { __progressSeen: boolean };
    w.__progressSeen = false;
    new MutationObserver(() => {
      if (document.querySelector('[data-testid=export-progress]')) w.__progressSeen = true;
    }).observe(document.body, { subtree: true, childList: true });
  });
}

function checkFiles(files: Record<string, Uint8Array>, expected: string[], label: string) {
  assert.deepEqual(Object.keys(files), expected, label);
  const decoder = new TextDecoder();
  for (const [name, bytes] of Object.entries(files)) {
    const text = decoder.decode(bytes);
    if (name.endsWith('.stl')) assert.match(text, /^solid [^\n]*\n\s*facet normal /, `${label}: ${name}`);
    else assert.match(text, /\n3DFACE\n/, `${label}: ${name}`);
  }
}

const examples: ExampleId[] = ['EX1', 'EX2', 'EX3', 'EX4'];

// The archives come from the editor's train, not from the 3D view: every example, the largest
// among them, is exported from a page without WebGL, whose software drawing would hold the page for
// the first frame of each. The largest example's first frame is the 3D view's suite's to check.
describe('export in the page', () => {
  before(async () => {
    env = await startEnvironment({ webgl: false });
  });
  after(() => stopEnvironment(env));

  it('downloads an archive of every example in both formats, with one file per body as planned', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: storage('en') });
    // A body left as pieces (the solid library refused by the page's policy, say) would be told here.
    const dialogs: string[] = [];
    page.on('dialog', (d) => {
      dialogs.push(d.message());
      void d.accept();
    });
    for (const [i, example] of examples.entries()) {
      await chooseExample(page, i + 1);
      for (const format of ['stl', 'dxf'] as const) {
        await watchProgress(page);
        const [download] = await Promise.all([
          page.waitForEvent('download'),
          page.getByTestId(`action-export-${format}`).click(),
        ]);
        assert.equal(download.suggestedFilename(), 'Untitled.zip');
        const files = unzipSync(new Uint8Array(await readFile(await download.path())));
        checkFiles(files, expectedEntries(example, format), `${example} ${format}`);
        await page.getByTestId('export-progress').waitFor({ state: 'detached' });
        assert.equal(await page.evaluate(() => (window as unknown as { __progressSeen: boolean }).__progressSeen), true, 'no progress shown');
      }
    }
    assert.deepEqual(dialogs, []);
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });

});

// The parts tree that hides a part lies beside the 3D view.
describe('export from the desktop program', () => {
  before(async () => {
    env = await startEnvironment();
  });
  after(() => stopEnvironment(env));

  it('on the desktop saves through the two native commands, and says so when saving fails or nothing is left to export', async () => {
    const page = await env.session.context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.addInitScript(() => {
      const w = window as unknown as Record<string, unknown>;
      const calls: { name: string; args: unknown }[] = [];
      w.__calls = calls;
      w.__saveAnswer = true;
      w.__GIRANDEL_SHELL__ = {
        invoke(name: string, args: Record<string, unknown>) {
          // The archive is kept as Base64: millions of bytes are slow to hand to the test.
          if (args?.bytes instanceof Uint8Array) {
            const bytes = args.bytes;
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.slice(i, i + 0x8000));
            args = { ...args, bytes: btoa(text) };
          }
          calls.push({ name, args });
          if (name === 'pick_binary_file_save_path_dialog') return Promise.resolve('/home/ana/train.zip');
          if (name === 'save_binary_file_to_path') return Promise.resolve(w.__saveAnswer);
          return Promise.resolve(null);
        },
      };
    });
    const alerts: string[] = [];
    page.on('dialog', (d) => {
      alerts.push(d.message());
      void d.accept();
    });
    for (const [key, value] of Object.entries(storage('pt', true))) await page.addInitScript(([k, v]) => localStorage.setItem(k, v), [key, value]);
    await page.goto(env.server.url);
    await page.waitForSelector('html[data-editor-ready="true"]');
    const calls = () => page.evaluate(() => (window as unknown as { __calls: { name: string; args: Record<string, unknown> }[] }).__calls);
    const exportCalls = async () => (await calls()).filter((c) => c.name.includes('binary'));

    await page.getByTestId('action-export-stl').click();
    await page.waitForFunction(() => (window as unknown as { __calls: { name: string }[] }).__calls.some((c) => c.name === 'save_binary_file_to_path'));
    const [pick, save] = await exportCalls();
    assert.deepEqual(pick, { name: 'pick_binary_file_save_path_dialog', args: { fileName: 'Sem Título.zip', filterName: 'Arquivo ZIP', filterExtensions: ['zip'] } });
    assert.equal(save.args.path, '/home/ana/train.zip');
    checkFiles(unzipSync(new Uint8Array(Buffer.from(save.args.bytes as string, 'base64'))), expectedEntries(null, 'stl'), 'default train stl');
    assert.deepEqual(alerts, []);

    // A failed write is told in the page's language.
    await page.evaluate(() => ((window as unknown as Record<string, unknown>).__saveAnswer = false));
    await page.getByTestId('action-export-dxf').click();
    await waitForText(page.getByTestId('action-export-dxf'), 'Exportar para DXF 3D');
    await page.waitForFunction(() => !document.querySelector('[data-testid=export-progress]'));
    assert.deepEqual(alerts, ['Falha ao exportar DXF.']);

    // With every part hidden and only visible parts exported, the user hears that nothing was written.
    const before = (await exportCalls()).length;
    await page.getByTestId('scene-region').getByText('Planetária 1', { exact: true }).locator('xpath=..')
      .getByRole('button', { name: 'Ocultar da renderização' }).click();
    await page.getByTestId('action-export-stl').click();
    await page.waitForFunction(() => !document.querySelector('[data-testid=export-progress]') && document.querySelector('[data-testid=action-export-stl]:not([disabled])'));
    await waitForAlerts(alerts, 2);
    assert.equal(alerts[1], 'Nada foi exportado: não há peças com geometria para exportar.');
    assert.deepEqual((await exportCalls()).slice(before).map((c) => c.name), ['pick_binary_file_save_path_dialog']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

const waitForAlerts = (alerts: string[], count: number) =>
  waitUntil(`${count} alerts (seen: ${JSON.stringify(alerts)})`, () => alerts.length >= count);
