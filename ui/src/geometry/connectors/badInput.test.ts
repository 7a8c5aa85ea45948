import { describe, expect, it } from 'vitest';
import type { Coupling } from '../../core/train';
import { buildCarrierCarrierConnectors, buildCarrierRingConnectors, buildCarrierSunConnectors } from './carrierConnectors';
import { buildRingRingConnectors, buildSunRingConnectors, buildSunSunConnectors } from './coaxialConnectors';
import { buildPlanetPlanetConnectors } from './planetConnectors';
import type { CarrierPaths, RingPath, SunPath } from './stageGeometry';
import { coupledStageRotations } from './stageRotations';
import { carrier, couple, ring, sun } from './testTrain';

const SOUND = 6;
const HOSTILE = [NaN, Infinity, -Infinity, -1e308, 1e308, -5, 0];

const carrierPaths = [
  carrier(1, 0, [[36, 0]], 3),
  carrier(1, 999, [[36, 1]]),
  carrier(2, 36, [[36, 2], [60, 2.5]], 2),
  carrier(3, 1e308, [[1e308, 0]]),
  carrier(4, -1e308, [[36, 0]]),
  carrier(5, NaN, [[36, 0]]),
  carrier(Infinity, 0, [[36, 0]]),
  { stageId: 6, z: 72, paths: [[], [null, { x: 1, y: NaN, z: 0 }], [{ x: 0, y: 0, z: 72 }]] },
  { stageId: 7, z: 108, paths: null },
  { stageId: 8, z: 144, paths: [[{ x: 0, y: 0, z: 144 }, { x: Infinity, y: 0, z: 144 }]] },
  null,
] as unknown as CarrierPaths[];

const ringPaths = [
  ring(1, 0, 80),
  ring(2, 36, 80),
  { stageId: 3, z: 1e308, pitchRadius: 1e308, annulusZ: 80 },
  { stageId: 4, z: -1e308, pitchRadius: 48, annulusZ: 1e-300 },
  { stageId: 5, z: Infinity, pitchRadius: 48, annulusZ: 80 },
  { stageId: 6, z: 72, pitchRadius: NaN, annulusZ: null },
  { stageId: 7, z: 108, pitchRadius: -48, annulusZ: -80 },
  { stageId: 8, z: 144, pitchRadius: 48, annulusZ: 0 },
  ring(9, 200, 60),
  ring(10, 300, 80),
  undefined,
] as unknown as RingPath[];

const sunPaths = [sun(1, 0), sun(2, 36), sun(3, 1e308), sun(4, -1e308), sun(5, NaN), sun(6, 72), null] as unknown as SunPath[];

const stages = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '99'];
const members = [
  ...stages.flatMap((n) => [`omega_s${n}`, `omega_a${n}`, `omega_b${n}`, `omega_p${n}_1`, `omega_p${n}_2`, `omega_p${n}_0`]),
  '__proto__',
  'constructor',
  'hasOwnProperty',
  `omega_b${'9'.repeat(400)}`,
];
const couplings: Coupling[] = [
  ...members.flatMap((a) => members.map((b) => couple(a, b))),
  { a: 'omega_b1' },
  { b: 'omega_b2' },
  {},
  null as unknown as Coupling,
];

const byStage = JSON.parse('{"__proto__": 5, "constructor": 7, "1": -3, "2": 1e308}') as Record<number, number>;
const radiiByStage = new Map<number, unknown>([
  [1, { inner: NaN, outer: 5 }],
  [2, null],
  [3, { inner: 5, outer: 1e308 }],
  [6, { inner: -4, outer: -2 }],
]) as Map<number, { inner: number; outer: number }>;

function dims(v: number, alignEps?: number) {
  return {
    couplings,
    carrierPaths,
    ringPaths,
    sunPaths,
    plateThickness: v,
    gearThickness: v,
    stageGearThicknessByStage: byStage,
    carrierZOffset: v,
    minTargetRadius: v,
    ringThickness: v,
    pegRadius: v,
    minCarrierRadius: v,
    detourClearance: v,
    sunShaftBackLength: v,
    sunShaftBackLengthByStage: byStage,
    sunShaftFrontLength: v,
    sunShaftFrontLengthByStage: byStage,
    sunShaftOuterRadius: v,
    sunShaftRadiiByStage: radiiByStage,
    sunShaftFrontRadiiByStage: radiiByStage,
    sunShaftBackRadiiByStage: radiiByStage,
    sunGearThickness: v,
    gearOuterByStage: byStage,
    shaftLength: v,
    alignEps,
  };
}

function numbersIn(value: unknown, out: number[] = []): number[] {
  if (typeof value === 'number') out.push(value);
  else if (value instanceof Map) for (const [k, v] of value) numbersIn([k, v], out);
  else if (value !== null && typeof value === 'object') for (const v of Object.values(value)) numbersIn(v, out);
  return out;
}

describe('connector builders on hostile input', () => {
  it('never throw and only ever give finite geometry', () => {
    const builders = {
      coupledStageRotations,
      buildCarrierCarrierConnectors,
      buildCarrierRingConnectors,
      buildCarrierSunConnectors,
      buildPlanetPlanetConnectors,
      buildRingRingConnectors,
      buildSunSunConnectors,
      buildSunRingConnectors,
    };
    const produced = new Set<string>();
    for (const [v, eps] of [SOUND, ...HOSTILE].flatMap((v): [number, number | undefined][] => [[v, undefined], [v, v]])) {
      for (const [name, build] of Object.entries(builders)) {
        const result = build(dims(v, eps));
        const numbers = numbersIn(result);
        expect(numbers.every(Number.isFinite), `${name} with ${v}, eps ${eps}`).toBe(true);
        if (numbers.length > 0) produced.add(name);
      }
    }
    // The sound stages among the wreckage still get their connectors.
    expect([...produced].sort()).toEqual(Object.keys(builders).sort());
  });

  it('answer nothing for missing or empty lists', () => {
    const empty = { ...dims(SOUND), couplings: undefined, carrierPaths: null, ringPaths: {}, sunPaths: 'x' } as unknown as ReturnType<
      typeof dims
    >;
    expect(coupledStageRotations(empty).size).toBe(0);
    for (const build of [
      buildCarrierCarrierConnectors,
      buildCarrierRingConnectors,
      buildCarrierSunConnectors,
      buildPlanetPlanetConnectors,
      buildRingRingConnectors,
      buildSunSunConnectors,
      buildSunRingConnectors,
    ]) {
      expect(build(empty)).toEqual([]);
      expect(build({ ...dims(SOUND), couplings: [] })).toEqual([]);
    }
  });
});
