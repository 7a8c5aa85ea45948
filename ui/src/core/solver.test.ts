import { describe, expect, it } from 'vitest';
import { buildKinematicModel, type KinematicModel } from './model';
import { matrixRank, solveKinematics, type SolveResult } from './solver';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from './train';

const stage = (over: Partial<Stage> = {}): Stage => ({ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, ...over });
const known = (id: string, value: number): KnownSpeed => ({ var: id, value });
const solve = (stages: Stage[], speeds: KnownSpeed[] = [], couplings: Coupling[] = [], ratios: SpeedRatio[] = []) =>
  solveKinematics(buildKinematicModel(stages, speeds, couplings, ratios));
const DEFAULT_SPEEDS = [known('omega_s1', 10), known('omega_a1', -2)];

const verdict = (result: SolveResult) =>
  result.isOverdetermined
    ? { over: result.conflictingConstraints, missing: result.missingConstraints }
    : result.isUnderdetermined
      ? { under: result.missingConstraints }
      : 'solved';

function expectSpeeds(result: SolveResult, expected: Record<string, number>): void {
  expect(verdict(result)).toBe('solved');
  for (const [id, value] of Object.entries(expected)) expect(result.velocities[id]).toBeCloseTo(value, 9);
}

describe('solveKinematics', () => {
  it('solves the default train: carrier 2 rpm, planet -14 rpm, sun over ring -5', () => {
    const result = solve([stage()], DEFAULT_SPEEDS, [], [{ entrada: 'omega_s1', saida: 'omega_a1' }]);
    expectSpeeds(result, { omega_s1: 10, omega_b1: 2, omega_p1_1: -14, omega_a1: -2 });
    expect(Object.keys(result.velocities)).toEqual(['omega_s1', 'omega_b1', 'omega_p1_1', 'omega_a1']);
    expect(result.ratios).toHaveLength(1);
    expect(result.ratios[0].id).toBe('entrada/saida-1');
    expect(result.ratios[0].value).toBeCloseTo(-5, 9);
  });

  it('solves a compound train through a coupling, stage by stage', () => {
    // Stage 1 drives the sun of stage 2 from its carrier; both rings are held.
    const result = solve(
      [stage(), stage({ id: 2 })],
      [known('omega_s1', 10), known('omega_a1', 0), known('omega_a2', 0)],
      [{ a: 'omega_b1', b: 'omega_s2' }],
      [{ entrada: 'omega_s1', saida: 'omega_b2' }],
    );
    expectSpeeds(result, { omega_b1: 10 / 3, omega_s2: 10 / 3, omega_b2: 10 / 9, omega_p2_1: -10 / 3 });
    expect(result.ratios[0].value).toBeCloseTo(9, 9);
  });

  it('solves a stepped chain with the planet-to-planet meshes turning opposite ways', () => {
    // Sun 30, planets 15 and 15, ring 90 with the carrier held: ring = sun * 30 / 90, same sense.
    const result = solve(
      [stage({ solarZ: 30, planetsZ: [15, 15], annulusZ: 90 })],
      [known('omega_s1', 9), known('omega_b1', 0)],
    );
    expectSpeeds(result, { omega_p1_1: -18, omega_p1_2: 18, omega_a1: 3 });
  });

  it.each([
    { name: 'one known speed is one too few', speeds: [known('omega_s1', 10)], want: { under: 1 } },
    { name: 'no condition at all leaves both freedoms open', speeds: [], want: { under: 2 } },
    {
      name: 'a third speed that agrees is accepted',
      speeds: [...DEFAULT_SPEEDS, known('omega_b1', 2)],
      want: 'solved',
    },
    {
      name: 'a third speed that disagrees is one too many',
      speeds: [...DEFAULT_SPEEDS, known('omega_b1', 3)],
      want: { over: 1, missing: 0 },
    },
    {
      name: 'a contradiction wins over a missing condition',
      speeds: [known('omega_s1', 10), known('omega_s1', 11)],
      want: { over: 1, missing: 0 },
    },
    {
      name: 'the excess counts every row above the unknowns once the system contradicts itself',
      speeds: [...DEFAULT_SPEEDS, known('omega_b1', 2), known('omega_p1_1', -14), known('omega_b1', 3)],
      want: { over: 3, missing: 0 },
    },
    {
      name: 'a coupling of a member with itself adds nothing',
      speeds: [known('omega_s1', 10)],
      couplings: [{ a: 'omega_b1', b: 'omega_b1' }],
      want: { under: 1 },
    },
    {
      name: 'a coupling closes the last freedom',
      speeds: [known('omega_s1', 10)],
      couplings: [{ a: 'omega_b1', b: 'omega_a1' }],
      want: 'solved',
    },
    {
      name: 'a coupling with an id of no member adds an unknown and its own row only',
      speeds: [known('omega_s1', 10)],
      couplings: [{ a: 'omega_b1', b: 'omega_b7' }],
      want: { under: 1 },
    },
  ])('$name', ({ speeds, couplings = [], want }) => {
    expect(verdict(solve([stage()], speeds, couplings))).toEqual(want);
  });

  it.each([
    { name: 'a lone planet on its carrier, without conditions', stages: [stage({ solarZ: null, annulusZ: null })], missing: 2 },
    { name: 'a stage without planets, without conditions', stages: [stage({ planetsZ: [] })], missing: 3 },
  ])('reports $name as short by every unknown', ({ stages, missing }) => {
    expect(verdict(solve(stages))).toEqual({ under: missing });
  });

  it('gives no speed at all unless solved', () => {
    for (const speeds of [[known('omega_s1', 10)], [...DEFAULT_SPEEDS, known('omega_b1', 3)]]) {
      const result = solve([stage()], speeds, [], [{ entrada: 'omega_s1', saida: 'omega_a1' }]);
      expect(Object.keys(result.velocities)).toEqual([]);
      expect(result.ratios).toEqual([]);
    }
  });

  it('lists a speed given for an id of no member and leaves the rest unchanged', () => {
    const result = solve([stage()], [...DEFAULT_SPEEDS, known('omega_s9', 3)]);
    expectSpeeds(result, { omega_s1: 10, omega_b1: 2, omega_p1_1: -14, omega_a1: -2, omega_s9: 3 });
    expect(Object.keys(result.velocities)).toHaveLength(5);
  });

  it('gives NaN for a ratio over a member at rest or over an unknown id, and the others still', () => {
    const result = solve(
      [stage()],
      [known('omega_s1', 12), known('omega_a1', 0)],
      [],
      [
        { entrada: 'omega_s1', saida: 'omega_a1' },
        { entrada: 'omega_s1', saida: 'omega_b1' },
        { entrada: 'omega_s1', saida: 'omega_s5' },
        { entrada: 'omega_x', saida: 'omega_s1' },
      ],
    );
    expect(result.ratios.map((r) => r.id)).toEqual(['entrada/saida-1', 'entrada/saida-2', 'entrada/saida-3', 'entrada/saida-4']);
    expect(result.ratios[0].value).toBeNaN();
    expect(result.ratios[1].value).toBeCloseTo(3, 9);
    expect(result.ratios[2].value).toBeNaN();
    expect(result.ratios[3].value).toBeNaN();
    expect(result.velocities.omega_b1).toBeCloseTo(4, 9);
  });

  it('treats ids named like object members as plain ids', () => {
    // "__proto__" carries the carrier speed into the train; the others hang off it.
    const result = solve(
      [stage()],
      [known('omega_s1', 10), known('__proto__', 7), known('constructor', -3)],
      [
        { a: '__proto__', b: 'omega_b1' },
        { a: 'toString', b: 'constructor' },
      ],
      [
        { entrada: '__proto__', saida: 'omega_s1' },
        { entrada: 'toString', saida: 'constructor' },
        { entrada: 'omega_s1', saida: 'hasOwnProperty' },
      ],
    );
    expectSpeeds(result, { omega_b1: 7, ['__proto__']: 7, constructor: -3, toString: -3, omega_a1: (120 * 7 - 40 * 10) / 80 });
    expect(Object.getPrototypeOf(result.velocities)).toBeNull();
    expect(Object.keys(result.velocities)).toEqual([
      'omega_s1',
      'omega_b1',
      'omega_p1_1',
      'omega_a1',
      '__proto__',
      'constructor',
      'toString',
    ]);
    expect(result.ratios[0].value).toBeCloseTo(0.7, 9);
    expect(result.ratios[1].value).toBeCloseTo(1, 9);
    expect(result.ratios[2].value).toBeNaN();
  });

  it('counts an id named like an object member as one more unknown when it is left open', () => {
    const result = solve([stage()], DEFAULT_SPEEDS, [{ a: 'valueOf', b: '__proto__' }]);
    expect(verdict(result)).toEqual({ under: 1 });
  });

  it.each([
    { name: 'tiny', factor: 1e-6 },
    { name: 'fractional', factor: 0.37 },
    { name: 'negative', factor: -1 },
    { name: 'huge', factor: 1e200 },
  ])('gives the same speeds when every tooth count is scaled by a $name factor', ({ factor }) => {
    const scaled = stage({ solarZ: 40 * factor, planetsZ: [20 * factor, 30 * factor], annulusZ: 80 * factor });
    const plain = solve([stage({ planetsZ: [20, 30] })], DEFAULT_SPEEDS);
    const result = solve([scaled], DEFAULT_SPEEDS);
    expectSpeeds(result, plain.velocities);
  });

  it('solves tooth counts at the top of the number range without overflowing', () => {
    const top = Number.MAX_VALUE;
    const result = solve([stage({ solarZ: top, planetsZ: [top], annulusZ: top })], DEFAULT_SPEEDS);
    expectSpeeds(result, { omega_b1: 4, omega_p1_1: -2 });
  });

  it('lets a speed that is not a number show through as NaN speeds rather than fail', () => {
    const result = solve([stage()], [known('omega_s1', NaN), known('omega_a1', -2)]);
    expect(verdict(result)).toBe('solved');
    expect(result.velocities.omega_b1).toBeNaN();
  });

  it('does not change the model it solves', () => {
    const model = buildKinematicModel([stage({ planetsZ: [20, 21] })], [known('omega_s1', 10), known('omega_a1', 1)], [], []);
    const snapshot = structuredClone(model);
    const freeze = (value: unknown): void => {
      if (value && typeof value === 'object') {
        Object.values(value).forEach(freeze);
        Object.freeze(value);
      }
    };
    freeze(model);
    expect(verdict(solveKinematics(model))).toBe('solved');
    expect(model).toEqual(snapshot);
  });
});

describe('solveKinematics on a malformed model', () => {
  const model = (over: Partial<KinematicModel>): KinematicModel => ({
    ...buildKinematicModel([stage()], DEFAULT_SPEEDS, [], []),
    ...over,
  });
  const sun = (N?: number) => ({ id: 'sol1', type: 'solar' as const, N, omega: 'omega_s1' });
  const rest = buildKinematicModel([stage()], [], [], []).elements.slice(1);

  it.each([
    { name: 'a mesh on a gear that no element has', over: { elements: rest }, message: 'Elemento não encontrado para omega_s1' },
    {
      name: 'a mesh on the carrier, which has no teeth',
      over: { meshes: [{ i: 'omega_b1', j: 'omega_p1_1', carrier: 'omega_b1', type: 'external' as const }] },
      message: 'Elemento omega_b1 sem N',
    },
    { name: 'a gear without a tooth count', over: { elements: [sun(undefined), ...rest] }, message: 'Elemento omega_s1 sem N' },
    { name: 'a tooth count that is NaN', over: { elements: [sun(NaN), ...rest] }, message: 'Elemento omega_s1 sem N' },
    { name: 'an infinite tooth count', over: { elements: [sun(-Infinity), ...rest] }, message: 'Elemento omega_s1 sem N' },
  ])('fails on $name', ({ over, message }) => {
    expect(() => solveKinematics(model(over))).toThrow(new Error(message));
  });

  it('takes a mesh carrier that is listed nowhere else as one more unknown', () => {
    const meshes = model({}).meshes.map((mesh) => ({ ...mesh, carrier: 'omega_b9' }));
    const gears = model({}).elements.filter((e) => e.type !== 'arm');
    const result = solveKinematics(model({ elements: gears, meshes, carriers: [] }));
    expectSpeeds(result, { omega_b9: 2, omega_p1_1: -14 });
    expect(Object.keys(result.velocities)).toEqual(['omega_s1', 'omega_p1_1', 'omega_a1', 'omega_b9']);
  });

  it('solves a model without any unknown to nothing', () => {
    const empty = solveKinematics({ elements: [], meshes: [], constraints: [], ratios: [], carriers: [] });
    expect(verdict(empty)).toBe('solved');
    expect(Object.keys(empty.velocities)).toEqual([]);
  });
});

describe('matrixRank', () => {
  it.each([
    { name: 'no rows', matrix: [], rank: 0 },
    { name: 'a row of zeros', matrix: [[0, 0, 0]], rank: 0 },
    { name: 'entries under the absolute threshold', matrix: [[1e-10, 0], [0, 5e-10]], rank: 0 },
    { name: 'a repeated row', matrix: [[1, 2, 3], [2, 4, 6]], rank: 1 },
    { name: 'more rows than columns', matrix: [[1, 0], [0, 1], [1, 1]], rank: 2 },
    { name: 'a zero first column', matrix: [[0, 1, 2], [0, 3, 1]], rank: 2 },
    { name: 'a dependency found only after pivoting', matrix: [[1, 1, 0], [1, 1, 1], [0, 0, 1]], rank: 2 },
    { name: 'NaN entries, never a pivot', matrix: [[NaN, 1], [0, 1]], rank: 1 },
  ])('is $rank for $name', ({ matrix, rank }) => {
    expect(matrixRank(matrix)).toBe(rank);
  });

  it('leaves its input unchanged', () => {
    const matrix = [[2, 4], [1, 3]];
    matrixRank(matrix);
    expect(matrix).toEqual([[2, 4], [1, 3]]);
  });
});
