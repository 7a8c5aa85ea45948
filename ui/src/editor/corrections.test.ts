import { describe, expect, it } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import { couplingsForStageCount } from './corrections';
import { takeUndoSnapshot } from './undoHistory';
import type { EditorState } from './editorState';
import { apply, editor, stage } from './testTrain';

const coupledPair = (copies1: number, copies2: number, fields: Partial<EditorState> = {}) =>
  editor({
    stages: [stage(1, 40, [20], 80, { planetCopies: copies1 }), stage(2, 40, [20], 80, { planetCopies: copies2 })],
    couplings: [{ a: 'omega_b1', b: 'omega_b2' }, { a: 'omega_p2_1', b: 'omega_p1_1' }],
    ...fields,
  });

describe('planet sets that fit', () => {
  it('are lowered when bigger planets leave less room, and not raised back', () => {
    const state = editor({ stages: [stage(1, 40, [20], 80, { planetCopies: 8 })] });
    const big = apply(state, { type: 'setPlanetTeeth', stageId: 1, index: 0, text: '40' }, { type: 'setRingTeeth', stageId: 1, text: '120' });
    const capped = big.stages[0].planetCopies!;
    expect(capped).toBeLessThan(8);
    const back = apply(big, { type: 'setPlanetTeeth', stageId: 1, index: 0, text: '20' }, { type: 'setRingTeeth', stageId: 1, text: '80' });
    expect(back.stages[0].planetCopies).toBe(capped);
  });

  it('leave a stage without a count without one', () => {
    const state = apply(editor({ stages: [stage(1, 40, [20], 80)] }), { type: 'setSunTeeth', stageId: 1, text: '40' });
    expect('planetCopies' in state.stages[0]).toBe(false);
  });
});

describe('coupled planet sets', () => {
  it('follow the stage the user changed, either way round', () => {
    const state = apply(coupledPair(3, 3), { type: 'setPlanetCopies', stageId: 2, text: '5' });
    expect(state.stages.map((s) => s.planetCopies)).toEqual([5, 5]);
    const back = apply(state, { type: 'setPlanetCopies', stageId: 1, text: '2' });
    expect(back.stages.map((s) => s.planetCopies)).toEqual([2, 2]);
  });

  it('take the smaller id when neither count just changed, and ignore planets at other radii', () => {
    const state = apply(coupledPair(3, 3), { type: 'addSpeed' });
    expect(state.stages.map((s) => s.planetCopies)).toEqual([3, 3]);
    const before = editor({ stages: [stage(1, 40, [20], 80, { planetCopies: 4 })] });
    const mismatched = apply(before, { type: 'restoreUndoSnapshot', snapshot: takeUndoSnapshot(coupledPair(4, 2)) });
    expect(mismatched.stages.map((s) => s.planetCopies)).toEqual([4, 4]);
    const otherRadius = coupledPair(4, 2, {
      stages: [stage(1, 40, [20], 80, { planetCopies: 4 }), stage(2, 30, [20], 70, { planetCopies: 2 })],
    });
    expect(apply(otherRadius, { type: 'setSpeedValue', index: 0, text: '11' }).stages.map((s) => s.planetCopies)).toEqual([4, 2]);
  });
});

describe('gear data after an edit', () => {
  it('raises the spacing to what a ring-to-sun coupling between neighbours needs', () => {
    const gear = (spacing: number) => ({ ...defaultGearProfile(), stageSpacing: spacing });
    const base = editor({
      stages: [stage(1, 40, [20], 80), stage(2, 40, [20], 80), stage(3, 40, [20], 80)],
      couplings: [{}, {}],
      gear: { shared: gear(12), sameForAllPlanetaries: true, perStage: new Map([1, 2, 3].map((id) => [id, gear(12)])) },
    });
    const couple = (a: string, b: string) => [
      { type: 'setCouplingEnd', index: 0, end: 'a', member: a },
      { type: 'setCouplingEnd', index: 0, end: 'b', member: b },
    ] as const;
    expect(apply(base, ...couple('omega_a1', 'omega_s3')).gear.shared.stageSpacing).toBe(12);
    const near = apply(base, ...couple('omega_a1', 'omega_s2'));
    expect(near.gear.shared.stageSpacing).toBe(20);
    expect(near.gear.perStage.get(2)?.stageSpacing).toBe(20);
    const inches = { ...base, preferences: { ...base.preferences, dimensionUnit: 'in' as const } };
    expect(apply(inches, ...couple('omega_a1', 'omega_s2')).gear.shared.stageSpacing).toBeCloseTo(20.32, 9);
  });

  it('gives a new stage the first stage own data when each stage has its own', () => {
    const own = { ...defaultGearProfile(), moduleMm: 3 };
    const state = editor({ gear: { shared: defaultGearProfile(), sameForAllPlanetaries: false, perStage: new Map([[1, own]]) } });
    const next = apply(state, { type: 'addPlanetary' });
    expect(next.gear.perStage.get(2)?.moduleMm).toBe(3);
    expect([...apply(next, { type: 'removeStage', stageId: 1 }).gear.perStage.keys()]).toEqual([2]);
  });
});

describe('blank coupling rows', () => {
  it.each([
    [[], 2, 1, [{}, {}]],
    [[], 2, 2, []],
    [[], 3, 0, [{}, {}]],
    [[{ a: 'omega_b1' }], 2, 0, [{ a: 'omega_b1' }]],
    [[{}, {}], 1, 2, []],
    [[{}, {}], 2, 0, [{}, {}]],
  ])('turn %j into the rows of %d stages (from %d)', (couplings, count, previous, expected) => {
    expect(couplingsForStageCount(couplings, count, previous)).toEqual(expected);
  });
});
