import { describe, expect, it } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import { createManualTimers } from './clock';
import type { EditorEdit } from './editorEdits';
import type { EditorState } from './editorState';
import { createEditorStore } from './editorStore';
import { buildProjectData, defaultProjectFileName, serializeProjectFile } from './projectFile';
import { parseProjectText } from './projectFileReader';
import { loadProjectText, openProjectText } from './projectOpen';
import { hasUnsavedChanges, savedBaseline } from './savedBaseline';
import { apply, editor } from './testTrain';

const at = new Date(Date.UTC(2026, 11, 14, 9, 30, 49, 123));
const ids = { now: () => 1_700_000_000_000, random: () => 0.25 };
const dataText = (state: EditorState) => JSON.stringify(buildProjectData(state));

const twoStages: EditorEdit = { type: 'addPlanetary' };
const couple = (index: number, a: string, b: string): EditorEdit[] => [
  { type: 'setCouplingEnd', index, end: 'a', member: a },
  { type: 'setCouplingEnd', index, end: 'b', member: b },
];
const ownGearData: EditorEdit = {
  type: 'applyGearProfileSettings',
  patch: {
    sameForAllPlanetaries: false,
    backlashPlanetsOnly: true,
    planetaryGearProfiles: [
      { stageId: 1, ...defaultGearProfile(), moduleMm: 1.5, helixAngleDeg: 15 },
      { stageId: 2, ...defaultGearProfile(), moduleMm: 3, backlash: 0.2, toothProfile: 'lowered', undercut: false },
    ],
  },
};
const savedRelation = (lang: 'en' | 'pt', id: string): EditorEdit[] => [
  { type: 'saveRelationsSnapshot', lang, id },
  { type: 'startRename', id },
  { type: 'setRelationEditText', text: 'Redução ç' },
  { type: 'commitRename' },
];

/** Save, then open the text in an editor that holds something else. */
function saveAndReopen(saved: EditorState) {
  const { json } = serializeProjectFile(saved, 'en', at);
  const elsewhere = apply(editor(), { type: 'loadExample', id: 'EX3' });
  const opened = loadProjectText(elsewhere, json, '/home/u/gears.girx', 'en', ids);
  if (!opened.ok) throw new Error('refused');
  return { json, ...opened };
}

describe('the project file text', () => {
  it('has two-space indentation, the fixed key order and the shortest numbers', () => {
    const state = apply(
      editor(),
      { type: 'addSpeedRatio' },
      { type: 'setTimeScale', value: 0.3 },
      { type: 'applyGearProfileSettings', patch: { moduleMm: 2.5, backlash: 0.1 } },
    );
    const profile = (indent: string, stageId?: number) =>
      [
        ...(stageId === undefined ? [] : [`"stageId": ${stageId},`]),
        '"module": 2.5,',
        '"pressureDeg": 20,',
        '"width": 10,',
        '"helixDeg": 0,',
        '"ringThickness": 5,',
        '"stageSpacing": 20,',
        '"backlash": 0.1,',
        '"undercut": true,',
        '"toothProfile": "standard",',
        '"backlashPlanetsOnly": false',
      ].map((line) => indent + line);
    const expected = [
      '{',
      '  "version": 1,',
      '  "app": "Girandel",',
      '  "savedAt": "2026-12-14T09:30:49.123Z",',
      '  "data": {',
      '    "stages": [',
      '      {',
      '        "id": 1,',
      '        "solarZ": 40,',
      '        "planetsZ": [',
      '          20',
      '        ],',
      '        "annulusZ": 80,',
      '        "planetCopies": 3',
      '      }',
      '    ],',
      '    "speeds": [',
      '      {',
      '        "var": "omega_s1",',
      '        "value": 10',
      '      },',
      '      {',
      '        "var": "omega_a1",',
      '        "value": -2',
      '      }',
      '    ],',
      '    "ratio": {',
      '      "entrada": "omega_s1",',
      '      "saida": "omega_a1"',
      '    },',
      '    "ratios": [',
      '      {',
      '        "entrada": "omega_s1",',
      '        "saida": "omega_a1"',
      '      },',
      '      {}',
      '    ],',
      '    "couplings": [],',
      '    "gear": {',
      ...profile('      ').map((l) => (l.endsWith('false') ? l + ',' : l)),
      '      "sameForAllPlanetaries": true,',
      '      "planetaryProfiles": [',
      '        {',
      ...profile('          ', 1),
      '        }',
      '      ]',
      '    },',
      '    "cameraProjection": "orthographic",',
      '    "timeScale": 0.3,',
      '    "decimals": 1,',
      '    "savedRelationsPanel": null',
      '  }',
      '}',
    ].join('\n');
    expect(serializeProjectFile(state, 'en', at)).toEqual({ json: expected, filename: 'Untitled.girx' });
  });

  it('writes letters beyond ASCII as they are and names the file in the language', () => {
    const state = apply(editor(), ...savedRelation('pt', 'r1'));
    const { json, filename } = serializeProjectFile(state, 'pt', at);
    expect(json).toContain('"label": "Redução ç"');
    expect(json).toContain('"title": "Título"');
    expect(json).not.toMatch(/\\u/);
    expect(filename).toBe('Sem título.girx');
    expect(defaultProjectFileName('en')).toBe('Untitled.girx');
  });
});

describe('a project saved and opened again', () => {
  it.each<[string, EditorEdit[]]>([
    ['of one stage', []],
    ['of two stages with their two blank coupling rows', [twoStages]],
    ['of two stages with every coupling row filled', [twoStages, ...couple(0, 'omega_b1', 'omega_b2'), ...couple(1, 'omega_a1', 'omega_s2')]],
    ['with saved relations of one and two stages', [...savedRelation('en', 'r1'), twoStages, ...savedRelation('en', 'r2')]],
    ['with gear data of its own for each stage', [twoStages, ownGearData]],
    ['with the sun removed, a second planet and the view settings changed', [
      { type: 'removeSun', stageId: 1 },
      { type: 'addPlanetToStage', stageId: 1 },
      { type: 'setTimeScaleFromSlider', position: 4 },
      { type: 'applyPreferences', patch: { decimals: 3, cameraProjection: 'perspective' } },
    ]],
  ])('%s reads back as written, opens unchanged and is not dirty', (_, edits) => {
    const saved = apply(editor(), ...edits);
    const { file, state, baseline } = saveAndReopen(saved);
    expect(JSON.stringify(file.data)).toBe(dataText(saved));
    expect(dataText(state)).toBe(dataText(saved));
    expect(hasUnsavedChanges(state, baseline)).toEqual({ unsaved: false, baseline });
    expect([state.filePath, state.panelExample]).toEqual(['/home/u/gears.girx', null]);
  });

  it('of two stages with one filled and one blank coupling row drops the blank row and is not dirty', () => {
    const saved = apply(editor(), twoStages, ...couple(0, 'omega_b1', 'omega_b2'));
    expect(saved.couplings).toEqual([{ a: 'omega_b1', b: 'omega_b2' }, {}]);
    const { state, baseline } = saveAndReopen(saved);
    expect(state.couplings).toEqual([{ a: 'omega_b1', b: 'omega_b2' }]);
    expect(hasUnsavedChanges(state, baseline).unsaved).toBe(false);
  });

  it('through the store starts a fresh history, solves, and asks to save only after a change', () => {
    const timers = createManualTimers(0);
    const store = createEditorStore({ lang: 'en', timers, random: () => 0.5 });
    store.dispatch({ type: 'setSunTeeth', stageId: 1, text: '30' });
    const { json } = serializeProjectFile(apply(editor(), twoStages, ...couple(0, 'omega_b1', 'omega_b2')), 'en', at);
    const opened = openProjectText(store, json, 'gears.girx', ids);
    if (!opened.ok) throw new Error('refused');
    const { editor: state, availability, computed } = store.getState();
    expect(availability).toEqual({ canUndo: false, canRedo: false });
    expect(computed.kind).not.toBe('failure');
    expect(hasUnsavedChanges(state, opened.baseline).unsaved).toBe(false);
    store.dispatch({ type: 'setTimeScaleFromSlider', position: 2 });
    expect(hasUnsavedChanges(store.getState().editor, opened.baseline).unsaved).toBe(true);
    expect(openProjectText(store, 'nope', null)).toEqual({ ok: false, alert: 'Invalid planetary file.' });
    expect(store.getState().editor.timeScale).toBe(3);
  });
});

describe('the saved baseline', () => {
  it('is taken from the first check when there is none, and counts every field of the data', () => {
    const state = editor();
    const first = hasUnsavedChanges(state, null);
    expect(first).toEqual({ unsaved: false, baseline: savedBaseline(state) });
    const changes: EditorEdit[] = [
      { type: 'setSpeedValue', index: 0, text: '11' },
      { type: 'applyGearProfileSettings', patch: { helixAngleDeg: 5 } },
      { type: 'applyPreferences', patch: { cameraProjection: 'perspective' } },
      { type: 'applyPreferences', patch: { decimals: 4 } },
      { type: 'setTimeScale', value: 2 },
      { type: 'saveRelationsSnapshot', lang: 'en', id: 'x' },
    ];
    for (const change of changes) expect(hasUnsavedChanges(apply(state, change), first.baseline).unsaved).toBe(true);
    // Preferences that the file does not hold leave the project saved.
    const other = apply(state, { type: 'applyPreferences', patch: { gearAppearance: 'solid', decimalSeparator: ',' } });
    expect(hasUnsavedChanges(other, first.baseline).unsaved).toBe(false);
  });

  it('of an opened file is the data as read, so a corrected hand-made file asks to save', () => {
    const text = JSON.stringify({ stages: [{ id: 1, solarZ: 20, planetsZ: [20], annulusZ: 60, planetCopies: 40 }] });
    const opened = loadProjectText(editor(), text, null, 'en', ids);
    if (!opened.ok) throw new Error('refused');
    expect(opened.file.data.stages[0].planetCopies).toBe(40);
    expect(opened.state.stages[0].planetCopies).toBeLessThan(40);
    expect(hasUnsavedChanges(opened.state, opened.baseline).unsaved).toBe(true);
    expect(parseProjectText(serializeProjectFile(opened.state, 'en', at).json, 'en')?.data.stages[0].planetCopies).toBe(
      opened.state.stages[0].planetCopies,
    );
  });
});
