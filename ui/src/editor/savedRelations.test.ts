import { describe, expect, it } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import type { EditorEdit } from './editorEdits';
import type { EditorState } from './editorState';
import { makeRelationId, takeRelationSnapshot } from './savedRelations';
import { apply, editor, stage } from './testTrain';

let next = 0;
const save = (): EditorEdit => ({ type: 'saveRelationsSnapshot', lang: 'en', id: `r${++next}` });
const labels = (s: EditorState) => s.savedRelations?.items.map((i) => i.label);

describe('saved relations', () => {
  it('are named by their position when saved, also after a removal', () => {
    const three = apply(editor(), save(), save(), save());
    expect(three.savedRelations?.title).toBe('Title');
    expect(labels(three)).toEqual(['Ratio 1', 'Ratio 2', 'Ratio 3']);
    const second = three.savedRelations!.items[1].id;
    expect(labels(apply(three, { type: 'removeSavedRelation', id: second }, save()))).toEqual(['Ratio 1', 'Ratio 3', 'Ratio 3']);
    const pt = apply(editor(), { type: 'saveRelationsSnapshot', lang: 'pt', id: 'x' });
    expect([pt.savedRelations?.title, labels(pt)]).toEqual(['Título', ['Relação 1']]);
  });

  it('disappear with the last item and come back with the default title', () => {
    const one = apply(editor(), save(), { type: 'startTitleEdit', lang: 'en' }, { type: 'setRelationEditText', text: ' Gears ' }, { type: 'commitTitleEdit', lang: 'en' });
    expect(one.savedRelations?.title).toBe('Gears');
    const gone = apply(one, { type: 'removeSavedRelation', id: one.savedRelations!.items[0].id });
    expect(gone.savedRelations).toBeNull();
    expect(apply(gone, save()).savedRelations?.title).toBe('Title');
  });

  it('take a blank rename or title as their defaults', () => {
    const one = apply(editor(), save());
    const id = one.savedRelations!.items[0].id;
    const renamed = apply(one, { type: 'startRename', id }, { type: 'setRelationEditText', text: '   ' }, { type: 'commitRename' });
    expect(labels(renamed)).toEqual(['Relação']);
    const cancelled = apply(one, { type: 'startRename', id }, { type: 'setRelationEditText', text: 'New' }, { type: 'cancelRelationEdit' });
    expect(labels(cancelled)).toEqual(['Ratio 1']);
    const blankTitle = apply(one, { type: 'startTitleEdit', lang: 'en' }, { type: 'setRelationEditText', text: '  ' }, { type: 'commitTitleEdit', lang: 'en' });
    expect(blankTitle.savedRelations?.title).toBe('Title');
  });

  it('store the train as a project file writes it and give it back on recall', () => {
    const state = editor({
      stages: [stage(1, null, [20], 80, { lastSolarZ: 40, planetCopies: 2 }), stage(2, 40, [20], 80)],
      couplings: [{ a: 'omega_b1', b: 'omega_b2' }, {}],
      extraRatios: [{ saida: 'omega_b2' }],
      speeds: [{ value: 3 }, { var: 'omega_a1', value: -2 }],
      gear: { shared: { ...defaultGearProfile(), moduleMm: 2 }, sameForAllPlanetaries: true, perStage: new Map() },
    });
    const snap = takeRelationSnapshot(state);
    expect(snap.ratios).toEqual([{ entrada: 'omega_s1', saida: 'omega_a1' }, { saida: 'omega_b2' }]);
    expect(snap.speeds[0]).toEqual({ value: 3 });
    expect(snap.gear.planetaryProfiles.map((p) => [p.stageId, p.module])).toEqual([[1, 2], [2, 2]]);
    expect(Object.keys(snap.gear)).toEqual([
      'module', 'pressureDeg', 'width', 'helixDeg', 'ringThickness', 'stageSpacing', 'backlash', 'undercut',
      'toothProfile', 'backlashPlanetsOnly', 'sameForAllPlanetaries', 'planetaryProfiles',
    ]);
    const saved = apply(state, save(), { type: 'setTimeScale', value: 3 });
    const changed = apply(saved, { type: 'addPlanetary' }, { type: 'setSunTeeth', stageId: 2, text: '30' });
    const recalled = apply(changed, { type: 'recallSavedRelation', id: saved.savedRelations!.items[0].id });
    expect(takeRelationSnapshot(recalled)).toEqual(snap);
    expect(recalled.timeScale).toBe(3);
    expect(recalled.savedRelations).toEqual(saved.savedRelations);
  });

  it('get ids from the clock and chance seams', () => {
    expect(makeRelationId({ now: () => 1765791049123, random: () => 0.5 })).toBe('rel-1765791049123-i');
    expect(makeRelationId({ now: () => 5, random: () => 0.123456789 })).toMatch(/^rel-5-[0-9a-z]{7}$/);
  });
});
