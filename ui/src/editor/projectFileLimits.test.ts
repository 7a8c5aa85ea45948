import { describe, expect, it } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import type { Language } from '../core/textDictionary';
import { createEditorStore } from './editorStore';
import { createGearFormStore } from './gearFormStore';
import { createProjectActions, type ProjectSeams } from './projectActions';
import { serializeProjectFile } from './projectFile';
import { loadProjectText } from './projectOpen';
import { createUnsavedQuestion } from './unsavedQuestion';
import { editor } from './testTrain';

const stage = (id: number, planetsZ: unknown[] = [20], fields: Record<string, unknown> = {}) => ({ id, solarZ: 40, planetsZ, annulusZ: 80, ...fields });
const stages = (count: number) => Array.from({ length: count }, (_, i) => stage(i + 1));
const fileText = (data: Record<string, unknown>) => JSON.stringify({ version: 1, app: 'Girandel', savedAt: 'x', data });
const relations = (snapshotStages: unknown[]) => ({ title: 'R', items: [{ id: 'r1', label: 'A', snapshot: { stages: snapshotStages } }] });

/** A web-mode editor whose Open takes a chosen file; `log` keeps the alerts and downloads. */
function webEditor(lang: Language = 'en') {
  const store = createEditorStore({ lang, preferences: defaultPreferences(lang) });
  const log: string[] = [];
  const seams: ProjectSeams = {
    desktop: () => false,
    download: (_text, name) => log.push(`download ${name}`),
    saveDialog: async () => null,
    saveToPath: async () => false,
    openDialog: async () => null,
    askNative: async () => 'cancel',
    alert: (text) => log.push(`alert ${text}`),
    openFileInput: () => log.push('fileInput'),
  };
  const project = createProjectActions({ store, gearForm: createGearFormStore(store), question: createUnsavedQuestion(), seams, onProjectReplaced: () => log.push('replaced') });
  project.markSaved();
  return { store, project, log };
}

describe('a project file longer than any train', () => {
  const tooManyStages = (n: number) => [
    `Invalid planetary file: it has ${n} planetary stages, and at most 64 can be opened.`,
    `Arquivo de planetária inválido: tem ${n} planetárias, e no máximo 64 podem ser abertas.`,
  ];
  const tooManyPlanets = (n: number) => [
    `Invalid planetary file: it has a chain of ${n} planets, and at most 16 per planetary stage can be opened.`,
    `Arquivo de planetária inválido: tem uma cadeia de ${n} planetas, e no máximo 16 por planetária podem ser abertos.`,
  ];
  it.each<[string, Record<string, unknown>, string[]]>([
    ['1,000 stages', { stages: stages(1000) }, tooManyStages(1000)],
    ['65 stages', { stages: stages(65) }, tooManyStages(65)],
    ['65 entries of which one is a stage', { stages: [stage(1), ...Array(64).fill(null)] }, tooManyStages(65)],
    ['a chain of 2,000 planets', { stages: [stage(1), stage(2, Array(2000).fill(20))] }, tooManyPlanets(2000)],
    ['a chain of 17 planets', { stages: [stage(1, Array(17).fill(20))] }, tooManyPlanets(17)],
    ['a saved relation of 65 stages', { stages: [stage(1)], savedRelationsPanel: relations(stages(65)) }, tooManyStages(65)],
    ['a saved relation with a chain of 17 planets', { stages: [stage(1)], savedRelationsPanel: relations([stage(1, Array(17).fill(20))]) }, tooManyPlanets(17)],
  ])('with %s is refused whole, saying why in both languages', (_, data, [en, pt]) => {
    for (const [lang, message] of [['en', en], ['pt', pt]] as const) {
      const before = editor();
      const result = loadProjectText(before, fileText(data), '/p/long.girx', lang);
      expect(result).toEqual({ ok: false, alert: message });
    }
  });

  it('is refused through Open with its alert, and the train stays', async () => {
    const { store, project, log } = webEditor('pt');
    const before = store.getState().editor.stages;
    await project.openChosenFile(async () => fileText({ stages: stages(1000) }), 'long.girx');
    expect(log).toEqual(['alert ' + tooManyStages(1000)[1]]);
    expect(store.getState().editor.stages).toBe(before);
  });

  it('holds up to 64 stages and 16 planets a chain, in the project and its saved relations', () => {
    const full = { stages: [...stages(63), stage(64, Array(16).fill(20))], savedRelationsPanel: relations(stages(64)) };
    const result = loadProjectText(editor(), fileText(full), null, 'en');
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(result.state.stages).toHaveLength(64);
    expect(result.state.stages[63].planetsZ).toHaveLength(16);
    expect(result.file.data.savedRelationsPanel?.items[0].snapshot.stages).toHaveLength(64);
  });
});

/** A file the editor wrote (one stage: sun 40, planet 20, ring 80), its data changed by `change`. */
function writtenFile(change: (data: { stages: Record<string, unknown>[]; savedRelationsPanel: unknown }) => void = () => {}): string {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  const file = JSON.parse(serializeProjectFile(store.getState().editor, 'en').json);
  change(file.data);
  return JSON.stringify(file);
}

describe('a project file whose tooth counts are rewritten on reading', () => {
  const first = (data: { stages: Record<string, unknown>[] }) => data.stages[0];
  it.each<[string, Parameters<typeof writtenFile>[0]]>([
    ['a ring of 500', (d) => void (first(d).annulusZ = 500)],
    ['a sun of 3', (d) => void (first(d).solarZ = 3)],
    ['a planet of 12.5', (d) => void (first(d).planetsZ = [12.5])],
    ['a planet of no teeth, dropped', (d) => void (first(d).planetsZ = [20, 0])],
    ['a remembered sun of 1,000', (d) => void Object.assign(first(d), { solarZ: null, lastSolarZ: 1000 })],
    ['a saved relation with a ring of 500', (d) => void (d.savedRelationsPanel = relations([stage(1, [20], { annulusZ: 500 })]))],
  ])('with %s opens as modified, until it is saved', async (_, change) => {
    const { project, log } = webEditor('en');
    await project.openChosenFile(async () => writtenFile(change), 'odd.girx');
    expect(log).toEqual(['replaced']);
    expect(project.hasUnsavedChanges()).toBe(true);
    expect(await project.save(false)).toBe(true);
    expect(project.hasUnsavedChanges()).toBe(false);
  });

  it('keeps the rule that rewrites them: whole, within 6 and 400', async () => {
    const { store, project } = webEditor('en');
    await project.openChosenFile(async () => writtenFile((d) => void Object.assign(first(d), { solarZ: 3, planetsZ: [12.5, 2], annulusZ: 500 })), 'odd.girx');
    expect(store.getState().editor.stages[0]).toMatchObject({ solarZ: 6, planetsZ: [13, 6], annulusZ: 400 });
  });

  it('opens clean when every count is held as the file has it, the limits and a count written as text included', async () => {
    for (const change of [undefined, (d: { stages: Record<string, unknown>[] }) => void Object.assign(first(d), { solarZ: '6', planetsZ: ['20', 6], annulusZ: 400 })]) {
      const { project } = webEditor('en');
      await project.openChosenFile(async () => writtenFile(change), 'fine.girx');
      expect(project.hasUnsavedChanges()).toBe(false);
    }
  });
});
