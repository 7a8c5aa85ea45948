import { describe, expect, it } from 'vitest';
import type { EditorState } from './editorState';
import { builtInExamples } from './examples';
import { ratioList } from './editorState';
import { evaluateTrain } from './results';
import { apply, editor } from './testTrain';

// Ratios worked out by hand from the teeth (exact fractions); they are the published gear ratios
// of the three transmissions (2.75 / 1 / -4; 3.10 / 1.81 / 1.41 / 1 / 0.71 / -4.49; 2.84 / 1.55 / 1 / 0.70 / -2.32).
const expected: Record<string, number> = {
  e1: 1, e2: -2, e3: 3, e4: 1.5,
  f1: 11 / 4, f2: 1, fr: -4,
  g1: 152 / 49, g2: 8512 / 4701, g3: 1464064 / 1041043, g4: 1, g5: 496736 / 697979, gr: -496736 / 110593,
  r1: 88 / 31, r2: 1012 / 651, r3: 1, r4: 44 / 63, rr: -44 / 19,
};

const solve = (s: EditorState) => evaluateTrain({ ...s, ratios: ratioList(s) }, 'en');

describe('built-in examples', () => {
  const cases = Object.entries(builtInExamples).flatMap(([id, ex]) => ex.order.map((config) => [id, config] as const));

  it.each(cases)('%s %s loads and solves to its ratio', (id, config) => {
    const state = apply(editor(), { type: 'loadExampleConfiguration', example: id as 'EX1', configurationId: config });
    const outcome = solve(state);
    expect(outcome.errorText).toBeNull();
    expect(outcome.result?.ratios[0].value).toBeCloseTo(expected[config], 9);
    expect([state.panelExample, state.exampleConfigurationId]).toEqual([id, config]);
  });

  it('EX1 gives one stage with three planet sets, no couplings and a zoom of 1.1', () => {
    const state = apply(editor({ filePath: '/tmp/a.girx' }), { type: 'loadExample', id: 'EX1' });
    expect(state.stages).toEqual([{ id: 1, solarZ: 24, planetsZ: [12], annulusZ: 48, planetCopies: 3 }]);
    expect(state.speeds).toEqual([{ var: 'omega_s1', value: 10 }, { var: 'omega_a1', value: 10 }]);
    expect(state.ratio).toEqual({ entrada: 'omega_s1', saida: 'omega_b1' });
    expect([state.couplings, state.filePath, state.camera.zoom, state.exampleConfigurationId]).toEqual([[], null, 1.1, 'e1']);
    expect(builtInExamples.EX1.gears.map((g) => g.label.en)).toEqual(['Ratio 1', 'Ratio 2', 'Ratio 3', 'Ratio 4']);
  });

  it('EX2 keeps its own four couplings without blank rows', () => {
    const state = apply(editor(), { type: 'loadExample', id: 'EX2' });
    expect(state.stages.every((s) => s.annulusZ === null)).toBe(true);
    expect(state.couplings).toHaveLength(4);
  });

  it('EX3 keeps the configuration shown when asked again, else starts at 1st gear', () => {
    const third = apply(editor(), { type: 'loadExampleConfiguration', example: 'EX3', configurationId: 'g3' }, { type: 'loadExample', id: 'EX3' });
    expect(third.exampleConfigurationId).toBe('g3');
    const fromEx4 = apply(editor(), { type: 'loadExampleConfiguration', example: 'EX4', configurationId: 'r2' }, { type: 'loadExample', id: 'EX3' });
    expect(fromEx4.exampleConfigurationId).toBe('g1');
    const unknown = apply(editor(), { type: 'loadExampleConfiguration', example: 'EX4', configurationId: 'zz' });
    expect(unknown.exampleConfigurationId).toBe('r1');
  });
});
