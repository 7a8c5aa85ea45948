import { describe, expect, it } from 'vitest';
import { buildKinematicModel } from './model';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from './train';

const stage = (over: Partial<Stage> = {}): Stage => ({ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, ...over });
const build = (
  stages: Stage[],
  speeds: KnownSpeed[] = [],
  couplings: Coupling[] = [],
  ratios: SpeedRatio[] = [],
) => buildKinematicModel(stages, speeds, couplings, ratios);

describe('buildKinematicModel', () => {
  it('turns the default train into four elements, two meshes and two known speeds', () => {
    const model = build(
      [stage()],
      [
        { var: 'omega_s1', value: 10 },
        { var: 'omega_a1', value: -2 },
      ],
    );
    expect(model).toEqual({
      elements: [
        { id: 'sol1', type: 'solar', N: 40, omega: 'omega_s1' },
        { id: 'arm1', type: 'arm', omega: 'omega_b1' },
        { id: 'p1_1', type: 'planet', N: 20, omega: 'omega_p1_1' },
        { id: 'ann1', type: 'annulus', N: 80, omega: 'omega_a1' },
      ],
      meshes: [
        { i: 'omega_s1', j: 'omega_p1_1', carrier: 'omega_b1', type: 'external' },
        { i: 'omega_p1_1', j: 'omega_a1', carrier: 'omega_b1', type: 'internal' },
      ],
      constraints: [
        { type: 'known', var: 'omega_s1', value: 10 },
        { type: 'known', var: 'omega_a1', value: -2 },
      ],
      ratios: [],
      carriers: [{ id: 'arm1', omega: 'omega_b1' }],
    });
    expect('N' in model.elements[1]).toBe(false);
  });

  it.each([
    {
      name: 'a stage without a sun has no sun element and no sun mesh',
      stage: stage({ solarZ: null }),
      elements: ['arm1', 'p1_1', 'ann1'],
      meshes: ['omega_p1_1/omega_a1 internal'],
    },
    {
      name: 'a stage without a ring has no ring element and no internal mesh',
      stage: stage({ annulusZ: null }),
      elements: ['sol1', 'arm1', 'p1_1'],
      meshes: ['omega_s1/omega_p1_1 external'],
    },
    {
      name: 'a stage without planets keeps sun and ring but has no mesh',
      stage: stage({ planetsZ: [] }),
      elements: ['sol1', 'arm1', 'ann1'],
      meshes: [],
    },
    {
      name: 'a chain of three planets meshes four times, the last one inside the ring',
      stage: stage({ id: 12, planetsZ: [18, 15, 21] }),
      elements: ['sol12', 'arm12', 'p12_1', 'p12_2', 'p12_3', 'ann12'],
      meshes: [
        'omega_s12/omega_p12_1 external',
        'omega_p12_1/omega_p12_2 external',
        'omega_p12_2/omega_p12_3 external',
        'omega_p12_3/omega_a12 internal',
      ],
    },
    {
      name: 'a lone planet on a carrier has no mesh',
      stage: stage({ solarZ: null, annulusZ: null }),
      elements: ['arm1', 'p1_1'],
      meshes: [],
    },
  ])('$name', ({ stage: s, elements, meshes }) => {
    const model = build([s]);
    expect(model.elements.map((e) => e.id)).toEqual(elements);
    expect(model.meshes.map((m) => `${m.i}/${m.j} ${m.type}`)).toEqual(meshes);
    for (const mesh of model.meshes) expect(mesh.carrier).toBe(`omega_b${s.id}`);
  });

  it('lists stages in train order, one carrier each, every mesh on its own stage carrier', () => {
    const model = build([stage({ id: 3 }), stage({ id: 1, solarZ: null, planetsZ: [20, 22] })]);
    expect(model.elements.map((e) => e.id)).toEqual(['sol3', 'arm3', 'p3_1', 'ann3', 'arm1', 'p1_1', 'p1_2', 'ann1']);
    expect(model.carriers).toEqual([
      { id: 'arm3', omega: 'omega_b3' },
      { id: 'arm1', omega: 'omega_b1' },
    ]);
    expect(model.meshes.map((m) => m.carrier)).toEqual(['omega_b3', 'omega_b3', 'omega_b1', 'omega_b1']);
  });

  it('skips incomplete conditions and numbers ratios by their place in the list', () => {
    const model = build(
      [stage()],
      [{ value: 5 }, { var: 'omega_b1', value: 0 }],
      [{ a: 'omega_s1' }, { b: 'omega_a1' }, { a: 'omega_s1', b: 'omega_b1' }],
      [{ entrada: 'omega_s1', saida: 'omega_b1' }, { entrada: 'omega_s1' }, { entrada: 'omega_a1', saida: 'omega_s1' }],
    );
    expect(model.constraints).toEqual([
      { type: 'known', var: 'omega_b1', value: 0 },
      { type: 'equal', a: 'omega_s1', b: 'omega_b1' },
    ]);
    expect(model.ratios).toEqual([
      { id: 'entrada/saida-1', num: 'omega_s1', den: 'omega_b1' },
      { id: 'entrada/saida-3', num: 'omega_a1', den: 'omega_s1' },
    ]);
  });

  it('passes duplicates, self-couplings and ids of no member through untouched', () => {
    const model = build(
      [stage()],
      [
        { var: 'omega_s1', value: 1 },
        { var: 'omega_s1', value: 2 },
        { var: 'omega_s9', value: 3 },
        { var: '__proto__', value: 4 },
      ],
      [
        { a: 'omega_b1', b: 'omega_b1' },
        { a: 'constructor', b: 'omega_s1' },
      ],
      [{ entrada: 'toString', saida: '__proto__' }],
    );
    expect(model.constraints).toEqual([
      { type: 'known', var: 'omega_s1', value: 1 },
      { type: 'known', var: 'omega_s1', value: 2 },
      { type: 'known', var: 'omega_s9', value: 3 },
      { type: 'known', var: '__proto__', value: 4 },
      { type: 'equal', a: 'omega_b1', b: 'omega_b1' },
      { type: 'equal', a: 'constructor', b: 'omega_s1' },
    ]);
    expect(model.ratios).toEqual([{ id: 'entrada/saida-1', num: 'toString', den: '__proto__' }]);
  });

  it('copies tooth counts as they are, however odd', () => {
    const odd = [NaN, Infinity, -Infinity, -12, 20.5, 1e300, 0];
    const model = build([stage({ solarZ: odd[0], planetsZ: odd.slice(1, -1), annulusZ: odd[odd.length - 1] })]);
    expect(model.elements.filter((e) => e.type !== 'arm').map((e) => e.N)).toEqual(odd);
    expect(model.meshes).toHaveLength(odd.length - 1);
  });

  it('leaves its inputs unchanged', () => {
    const stages = [stage({ planetsZ: [20, 21] })];
    const speeds = [{ var: 'omega_s1', value: 10 }];
    const snapshot = structuredClone({ stages, speeds });
    build(stages, speeds);
    expect({ stages, speeds }).toEqual(snapshot);
  });
});
