import { describe, expect, it } from 'vitest';
import { applyEditorEdit } from './editorEdits';
import { canAddPlanet, canAddPlanetToStage } from './trainEdits';
import { apply, editor, stage } from './testTrain';
import { maxToothCount } from './toothCount';
import { maxChainPlanets } from '../core/trainLimits';

const twoStages = () => apply(editor(), { type: 'addPlanetary' });

describe('tooth count fields', () => {
  // The sun starts at 40: a text that is no number leaves it there.
  it.each([
    ['7', 7],
    ['3', 6],
    ['', 6],
    ['12.5', 13],
    ['12,4', 12],
    [' 6.5 ', 7],
    ['-40', 6],
    ['1e9', maxToothCount],
    ['1e999', maxToothCount],
    ['1000000', maxToothCount],
    ['abc', 40],
    ['1,5.2', 40],
    ['1..5', 40],
    ['0x20', 40],
  ])('commit the sun text %j as %d teeth', (text, teeth) => {
    const next = apply(editor(), { type: 'setSunTeeth', stageId: 1, text });
    expect(next.stages[0].solarZ).toBe(teeth);
  });

  it('round planet and ring counts too, and leave them for a text that is no number', () => {
    const next = apply(editor(), { type: 'setPlanetTeeth', stageId: 1, index: 0, text: '19,6' }, { type: 'setRingTeeth', stageId: 1, text: '80.4' });
    expect(next.stages[0]).toMatchObject({ planetsZ: [20], annulusZ: 80 });
    const state = editor();
    expect(apply(state, { type: 'setRingTeeth', stageId: 1, text: '8,0,0' })).toEqual(state);
    expect(apply(state, { type: 'setPlanetTeeth', stageId: 1, index: 0, text: '2.0.' })).toEqual(state);
    expect(apply(state, { type: 'setPlanetCopies', stageId: 1, text: '2,5.1' })).toEqual(state);
  });

  it('keep the maximum below what stalls the view and the export', () => {
    expect(maxToothCount).toBe(400);
    const next = apply(editor(), { type: 'setPlanetTeeth', stageId: 1, index: 0, text: '999999' });
    expect(next.stages[0].planetsZ).toEqual([maxToothCount]);
  });

  it('remove the ring without remembering it when its field is cleared; restoring gives 60', () => {
    const cleared = apply(editor(), { type: 'setRingTeeth', stageId: 1, text: ' ' });
    expect(cleared.stages[0].annulusZ).toBeNull();
    expect(apply(cleared, { type: 'restoreRing', stageId: 1 }).stages[0].annulusZ).toBe(60);
    const removed = apply(editor(), { type: 'removeRing', stageId: 1 }, { type: 'restoreRing', stageId: 1 });
    expect(removed.stages[0].annulusZ).toBe(80);
  });

  it('hold planet sets within 1 and what fits, and change nothing for a stage that is gone', () => {
    const cases: [string, number][] = [['2.4', 2], ['2,6', 3], ['', 1], ['x', 3], ['0', 1], ['99', 8]];
    for (const [text, sets] of cases) {
      expect(apply(editor(), { type: 'setPlanetCopies', stageId: 1, text }).stages[0].planetCopies).toBe(sets);
    }
    const state = editor();
    expect(applyEditorEdit(state, { type: 'setSunTeeth', stageId: 9, text: '30' })).toBe(state);
  });
});

describe('stages', () => {
  it('copy the last stage under the largest id + 1, so ids never collide', () => {
    const state = editor({ stages: [stage(5, 30, [12, 12], 90, { planetCopies: 2 }), stage(2, null, [20], null, { lastSolarZ: 44 })] });
    const next = apply(state, { type: 'addPlanetary' });
    expect(next.stages[2]).toEqual({ id: 6, solarZ: null, planetsZ: [20], annulusZ: null, lastSolarZ: 44, planetCopies: 1 });
    const ids = apply(editor(), { type: 'addPlanetary' }, { type: 'addPlanetary' }, { type: 'removeStage', stageId: 2 }, { type: 'addPlanetary' });
    expect(ids.stages.map((s) => s.id)).toEqual([1, 3, 4]);
  });

  it('drop couplings of a removed stage, matched by whole id, and incomplete ones', () => {
    const state = editor({
      stages: [stage(1, 40, [20], 80), stage(2, 40, [20], 80), stage(12, 40, [20], 80)],
      couplings: [{ a: 'omega_b1', b: 'omega_b2' }, { a: 'omega_s12', b: 'omega_b2' }, { a: 'omega_b1', b: 'omega_b12' }, { a: 'omega_b12' }],
    });
    expect(apply(state, { type: 'removeStage', stageId: 2 }).couplings).toEqual([{ a: 'omega_b1', b: 'omega_b12' }]);
    expect(apply(state, { type: 'removeStage', stageId: 1 }).couplings).toEqual([{ a: 'omega_s12', b: 'omega_b2' }]);
  });

  it('refuse to remove the only stage, the only planet and the only speed row', () => {
    const state = editor();
    for (const edit of [
      { type: 'removeStage', stageId: 1 },
      { type: 'removePlanet', stageId: 1, index: 0 },
      { type: 'removeSpeed', index: 0 },
    ] as const) {
      expect(applyEditorEdit(apply(state, { type: 'removeSpeed', index: 1 }), edit)).toEqual(apply(state, { type: 'removeSpeed', index: 1 }));
    }
    expect(canAddPlanet(state) && canAddPlanetToStage(state, 1) && !canAddPlanetToStage(state, 2)).toBe(true);
  });

  it('add no planet beyond the longest chain a file can hold', () => {
    let state = editor({ stages: [stage(1, 20, [12], 60), stage(2, 20, [12], 60)] });
    while (canAddPlanetToStage(state, 1)) state = apply(state, { type: 'addPlanetToStage', stageId: 1 });
    expect(state.stages[0].planetsZ).toHaveLength(maxChainPlanets);
    expect(apply(state, { type: 'addPlanetToStage', stageId: 1 })).toBe(state);
    expect(canAddPlanet(state)).toBe(true);
    const full = apply(state, { type: 'removeStage', stageId: 2 });
    expect(canAddPlanet(full)).toBe(false);
  });

  it('forget every member of a removed stage in speeds, ratios and couplings', () => {
    const state = editor({
      stages: [stage(1, 40, [20], 80), stage(2, 40, [20, 20], 120), stage(12, 40, [20], 80)],
      speeds: [{ var: 'omega_s1', value: 10 }, { var: 'omega_b2', value: 3 }, { var: 'omega_p2_2', value: 4 }, { var: 'omega_s12', value: 5 }],
      ratio: { entrada: 'omega_s1', saida: 'omega_b2' },
      extraRatios: [{ entrada: 'omega_a2', saida: 'omega_b12' }, { entrada: 'omega_p2_1' }],
      couplings: [{ a: 'omega_a1', b: 'omega_s2' }, { a: 'omega_b1', b: 'omega_b12' }],
    });
    const next = apply(state, { type: 'removeStage', stageId: 2 });
    expect(next.speeds).toEqual([{ var: 'omega_s1', value: 10 }, { value: 3 }, { value: 4 }, { var: 'omega_s12', value: 5 }]);
    expect(next.ratio).toEqual({ entrada: 'omega_s1' });
    expect(next.extraRatios).toEqual([{ saida: 'omega_b12' }, {}]);
    expect(next.couplings).toEqual([{ a: 'omega_b1', b: 'omega_b12' }]);
  });

  it('add two blank coupling rows when a second stage comes, and drop every coupling when it goes', () => {
    const two = twoStages();
    expect(two.couplings).toEqual([{}, {}]);
    const filled = apply(two, { type: 'setCouplingEnd', index: 0, end: 'a', member: 'omega_b1' }, { type: 'setCouplingEnd', index: 0, end: 'b', member: 'omega_b2' });
    expect(apply(filled, { type: 'addPlanetary' }).couplings).toHaveLength(2);
    expect(apply(filled, { type: 'removeStage', stageId: 2 }).couplings).toEqual([]);
  });
});

describe('sun, ring and planets', () => {
  it('forget a removed sun in speeds, ratios and couplings', () => {
    const state = editor({
      stages: [stage(1, 40, [20], 80), stage(2, 40, [20], 80)],
      speeds: [{ var: 'omega_s2', value: 7 }, { var: 'omega_s1', value: 1 }],
      ratio: { entrada: 'omega_s2', saida: 'omega_a1' },
      couplings: [{ a: 'omega_s2', b: 'omega_b1' }, { a: 'omega_s1', b: 'omega_b2' }],
    });
    const next = apply(state, { type: 'removeSun', stageId: 2 });
    expect(next.stages[1]).toMatchObject({ solarZ: null, lastSolarZ: 40 });
    expect(next.speeds).toEqual([{ value: 7 }, { var: 'omega_s1', value: 1 }]);
    expect(next.ratio).toEqual({ saida: 'omega_a1' });
    expect(next.couplings).toEqual([{ a: 'omega_s1', b: 'omega_b2' }]);
    expect(apply(next, { type: 'restoreSun', stageId: 2 }).stages[1].solarZ).toBe(40);
  });

  it('resize the ring for a straight carrier only when a second planet joins', () => {
    const one = apply(editor(), { type: 'addPlanetToStage', stageId: 1 });
    expect(one.stages[0]).toMatchObject({ planetsZ: [20, 20], annulusZ: 120, lastAnnulusZ: 120 });
    expect(one.camera.fit).toBe(1);
    const two = apply(one, { type: 'addPlanetToStage', stageId: 1 });
    expect(two.stages[0]).toMatchObject({ planetsZ: [20, 20, 20], annulusZ: 120 });
    const open = apply(editor({ stages: [stage(1, 40, [20], null)] }), { type: 'addPlanetToStage', stageId: 1 });
    expect(open.stages[0].annulusZ).toBeNull();
    const big = apply(editor({ stages: [stage(1, 100, [150], 400, { planetCopies: 1 })] }), { type: 'addPlanetToStage', stageId: 1 });
    expect(big.stages[0]).toMatchObject({ planetsZ: [150, 150], annulusZ: maxToothCount, lastAnnulusZ: maxToothCount });
  });

  it('refit the ring after a planet leaves only when the shortened stage cannot be assembled', () => {
    const straight = apply(editor({ stages: [stage(1, 40, [20, 20], 120, { planetCopies: 1 })] }), { type: 'removePlanet', stageId: 1, index: 1 });
    expect(straight.stages[0]).toMatchObject({ planetsZ: [20], annulusZ: 80, lastAnnulusZ: 80 });
    const stepped = apply(editor({ stages: [stage(1, 24, [12, 12, 12], 70, { planetCopies: 1 })] }), { type: 'removePlanet', stageId: 1, index: 0 });
    expect(stepped.stages[0]).toEqual({ id: 1, solarZ: 24, planetsZ: [12, 12], annulusZ: 70, planetCopies: 1 });
    const tooWide = apply(editor({ stages: [stage(1, 30, [12, 12, 12], 80, { planetCopies: 1 })] }), { type: 'removePlanet', stageId: 1, index: 0 });
    expect(tooWide.stages[0]).toMatchObject({ planetsZ: [12, 12], annulusZ: 78, lastAnnulusZ: 78 });
    const huge = apply(editor({ stages: [stage(1, 200, [150, 10], 300, { planetCopies: 1 })] }), { type: 'removePlanet', stageId: 1, index: 1 });
    expect(huge.stages[0]).toMatchObject({ planetsZ: [150], annulusZ: maxToothCount, lastAnnulusZ: maxToothCount });
  });

  it('drop references to a removed planet and renumber those of the planets after it', () => {
    const state = editor({
      stages: [stage(1, 30, [12, 12, 12], 80, { planetCopies: 1 }), stage(2, 30, [12, 12, 12], 80, { planetCopies: 1 })],
      speeds: [{ var: 'omega_p1_2', value: 1 }, { var: 'omega_p1_3', value: 2 }, { var: 'omega_p2_3', value: 3 }],
      ratio: { entrada: 'omega_p1_3', saida: 'omega_p1_2' },
      extraRatios: [{ entrada: 'omega_p1_1', saida: 'omega_p1_3' }],
      couplings: [{ a: 'omega_p1_2', b: 'omega_b2' }, { a: 'omega_p1_3', b: 'omega_p2_3' }],
    });
    const next = apply(state, { type: 'removePlanet', stageId: 1, index: 1 });
    expect(next.speeds).toEqual([{ value: 1 }, { var: 'omega_p1_2', value: 2 }, { var: 'omega_p2_3', value: 3 }]);
    expect(next.ratio).toEqual({ entrada: 'omega_p1_2' });
    expect(next.extraRatios).toEqual([{ entrada: 'omega_p1_1', saida: 'omega_p1_2' }]);
    expect(next.couplings).toEqual([{ a: 'omega_p1_2', b: 'omega_p2_3' }]);
  });
});

describe('speeds, couplings and ratios', () => {
  it('refuse a member that another speed row names, and read an empty value as 0', () => {
    const state = apply(editor(), { type: 'addSpeed' });
    expect(state.speeds[2]).toEqual({ value: 0 });
    expect(apply(state, { type: 'setSpeedMember', index: 2, member: 'omega_s1' }).speeds[2]).toEqual({ value: 0 });
    const set = apply(state, { type: 'setSpeedMember', index: 2, member: 'omega_b1' }, { type: 'setSpeedValue', index: 2, text: '' });
    expect(set.speeds[2]).toEqual({ var: 'omega_b1', value: 0 });
    const typed: [string, number][] = [['1,5', 1.5], ['1.5', 1.5], ['-2,25', -2.25], [' 3 ', 3], ['1,5.0', 10], ['1,,5', 10], ['1..5', 10], ['x', 10], ['1e999', 10]];
    for (const [text, value] of typed) {
      expect(apply(state, { type: 'setSpeedValue', index: 0, text }).speeds[0].value, text).toBe(value);
    }
    expect(apply(set, { type: 'setSpeedMember', index: 0, member: '' }).speeds[0]).toEqual({ value: 10 });
  });

  it('create the first coupling from the blank row and refuse equal ends', () => {
    const state = editor({ stages: [stage(1, 40, [20], 80), stage(2, 40, [20], 80)], couplings: [] });
    const first = apply(state, { type: 'setCouplingEnd', index: 0, end: 'b', member: 'omega_b1' });
    expect(first.couplings).toEqual([{ b: 'omega_b1' }]);
    expect(apply(first, { type: 'setCouplingEnd', index: 0, end: 'a', member: 'omega_b1' }).couplings).toEqual([{ b: 'omega_b1' }]);
    expect(apply(first, { type: 'removeCoupling', index: 0 }).couplings).toEqual([]);
  });

  it('make the next ratio the main one when the main ratio is removed', () => {
    const state = apply(editor(), { type: 'addSpeedRatio' }, { type: 'setRatioEnd', index: 1, end: 'saida', member: 'omega_s1' });
    expect(state.extraRatios).toEqual([{ saida: 'omega_s1' }]);
    const next = apply(state, { type: 'removeRatio', index: 0 });
    expect(next.ratio).toEqual({ saida: 'omega_s1' });
    expect(next.extraRatios).toEqual([]);
    expect(apply(next, { type: 'removeRatio', index: 0 }).ratio).toEqual({});
  });

  it('treat ids such as __proto__ and constructor like any other id', () => {
    const state = editor({ speeds: [{ var: '__proto__', value: 1 }, { var: 'constructor', value: 2 }] });
    const next = apply(state, { type: 'setSpeedMember', index: 0, member: 'constructor' }, { type: 'removeSun', stageId: 1 });
    expect(next.speeds).toEqual([{ var: '__proto__', value: 1 }, { var: 'constructor', value: 2 }]);
    expect(apply(next, { type: 'setRatioEnd', index: 0, end: 'entrada', member: '__proto__' }).ratio).toEqual({ entrada: '__proto__', saida: 'omega_a1' });
  });
});

describe('example marker', () => {
  it('is cleared by the first train edit, not by a time scale change', () => {
    const loaded = apply(editor(), { type: 'loadExample', id: 'EX1' });
    expect(apply(loaded, { type: 'setTimeScale', value: 2 }).panelExample).toBe('EX1');
    const edited = apply(loaded, { type: 'setSunTeeth', stageId: 1, text: '30' });
    expect([edited.panelExample, edited.exampleConfigurationId]).toEqual([null, null]);
  });
});
