import { describe, expect, it } from 'vitest';
import type { Coupling } from '../../core/train';
import { buildRingRingConnectors, buildSunRingConnectors, buildSunSunConnectors } from './coaxialConnectors';
import type { CarrierPaths, RingPath } from './stageGeometry';
import { GEAR, carrier, couple, ring, stageZ, sun } from './testTrain';

const rounded = (tube: object) =>
  Object.fromEntries(Object.entries(tube).map(([k, v]) => [k, typeof v === 'number' ? Math.round(v * 1e6) / 1e6 : v]));

// Ring bodies with a view ring thickness of 6: 60 teeth 37.2 .. 43.2, 80 teeth 49.2 .. 55.2, 100 teeth 61.2 .. 67.2.
describe('buildRingRingConnectors', () => {
  const cases: [string, Coupling, RingPath[], object | null][] = [
    [
      'neighbours: widens from the lower ring to the upper one',
      couple('omega_a2', 'omega_a1'),
      [ring(1, stageZ(0), 80), ring(2, stageZ(1), 100)],
      { stageA: 1, stageB: 2, zStart: 12, zEnd: 36, bendZ: 18, rInnerA: 49.2, rOuterA: 55.2, rInnerB: 61.2, rOuterB: 67.2 },
    ],
    [
      'over a wider ring: narrows and bulges across it by the clearance and the wall',
      couple('omega_a1', 'omega_a3'),
      [ring(1, stageZ(0), 80), ring(2, stageZ(1), 100), ring(3, stageZ(2), 60)],
      {
        stageA: 1,
        stageB: 3,
        zStart: 12,
        zEnd: 72,
        bendZ: 54,
        rInnerA: 49.2,
        rOuterA: 55.2,
        rInnerB: 37.2,
        rOuterB: 43.2,
        detourRadius: 78.6,
        detourStartZ: 36,
        detourEndZ: 48,
      },
    ],
    [
      'over a narrower ring: still clears both ends',
      couple('omega_a1', 'omega_a3'),
      [ring(1, stageZ(0), 80), ring(2, stageZ(1), 60), ring(3, stageZ(2), 80)],
      {
        stageA: 1,
        stageB: 3,
        zStart: 12,
        zEnd: 72,
        bendZ: 54,
        rInnerA: 49.2,
        rOuterA: 55.2,
        rInnerB: 49.2,
        rOuterB: 55.2,
        detourRadius: 60.6,
        detourStartZ: 36,
        detourEndZ: 48,
      },
    ],
    ['a ring without body', couple('omega_a1', 'omega_a2'), [ring(1, 0, 80), { ...ring(2, 36, 80), annulusZ: null }], null],
    ['rings that touch', couple('omega_a1', 'omega_a2'), [ring(1, 0, 80), ring(2, GEAR, 80)], null],
  ];

  it('runs from the lower ring front face to the upper ring back face', () => {
    for (const [label, coupling, rings, expected] of cases) {
      const specs = buildRingRingConnectors({
        couplings: [coupling, couple(coupling.b ?? '', coupling.a ?? '')],
        ringPaths: rings,
        gearThickness: GEAR,
        ringThickness: 6,
        detourClearance: 5.4,
      });
      expect(specs.map(rounded), label).toEqual(expected ? [expected] : []);
    }
  });
});

describe('buildSunRingConnectors', () => {
  // A 40-tooth sun (view pitch radius 24) gets front and back shafts of radii 9.5 .. 12.
  const wide = { inner: 9.5, outer: 12 };
  const base = {
    gearThickness: GEAR,
    ringThickness: 6,
    sunShaftFrontLength: 3.5,
    sunShaftBackLength: 5,
    sunShaftRadiiByStage: new Map([
      [1, { inner: 3, outer: 5.5 }],
      [2, { inner: 3, outer: 5.5 }],
    ]),
    minCarrierRadius: 7.8,
    detourClearance: 3.84,
  };
  const cases: [string, Coupling, CarrierPaths[], RingPath[], object][] = [
    [
      'ring in front: from the front shaft tip to the ring back face',
      couple('omega_s1', 'omega_a2'),
      [],
      [ring(2, stageZ(1), 80)],
      { sunStage: 1, ringStage: 2, zStart: 15.5, zEnd: 36, bendZ: 18, rInnerA: 9.5, rOuterA: 12, rInnerB: 49.2, rOuterB: 55.2 },
    ],
    [
      'ring behind: from the ring front face to the back shaft tail',
      couple('omega_a1', 'omega_s2'),
      [],
      [ring(1, stageZ(0), 80)],
      { sunStage: 2, ringStage: 1, zStart: 12, zEnd: 31, bendZ: 18, rInnerA: 49.2, rOuterA: 55.2, rInnerB: 9.5, rOuterB: 12 },
    ],
    [
      'a carrier between: clears the ring end',
      couple('omega_s1', 'omega_a3'),
      [carrier(2, stageZ(1), [[36, 0]])],
      [ring(3, stageZ(2), 80)],
      {
        sunStage: 1,
        ringStage: 3,
        zStart: 15.5,
        zEnd: 72,
        bendZ: 36,
        rInnerA: 9.5,
        rOuterA: 12,
        rInnerB: 49.2,
        rOuterB: 55.2,
        detourRadius: 59.04,
        detourStartZ: 36,
        detourEndZ: 48,
      },
    ],
    [
      'a wider ring between: clears it',
      couple('omega_s1', 'omega_a3'),
      [carrier(2, stageZ(1), [[36, 0]])],
      [ring(2, stageZ(1), 100), ring(3, stageZ(2), 80)],
      {
        sunStage: 1,
        ringStage: 3,
        zStart: 15.5,
        zEnd: 72,
        bendZ: 36,
        rInnerA: 9.5,
        rOuterA: 12,
        rInnerB: 49.2,
        rOuterB: 55.2,
        detourRadius: 71.04,
        detourStartZ: 36,
        detourEndZ: 48,
      },
    ],
  ];

  it('changes from the sun shaft radii to the ring body and bulges past the widest stage between', () => {
    for (const [label, coupling, carriers, rings, expected] of cases) {
      const specs = buildSunRingConnectors({
        ...base,
        couplings: [coupling],
        carrierPaths: carriers,
        ringPaths: rings,
        sunPaths: [sun(1, stageZ(0)), sun(2, stageZ(1))],
        sunShaftFrontRadiiByStage: { 1: wide },
        sunShaftBackRadiiByStage: { 2: wide },
      });
      expect(specs.map(rounded), label).toEqual([expected]);
    }
  });

  it('falls back to the plain shaft radii and skips shafts and rings that are no proper tube', () => {
    const run = (over: object) =>
      buildSunRingConnectors({
        ...base,
        couplings: [couple('omega_s1', 'omega_a2')],
        carrierPaths: [],
        ringPaths: [ring(2, stageZ(1), 80)],
        sunPaths: [sun(1, stageZ(0))],
        ...over,
      });
    expect(run({}).map((s) => [s.rInnerA, s.rOuterA])).toEqual([[3, 5.5]]);
    expect(run({ sunShaftFrontRadiiByStage: { 1: { inner: 5, outer: 5 } } })).toEqual([]);
    expect(run({ sunShaftRadiiByStage: {} })).toEqual([]);
    expect(run({ ringThickness: 0 })).toEqual([]);
    expect(run({ sunPaths: [sun(1, stageZ(1))] })).toEqual([]);
  });
});

describe('buildSunSunConnectors', () => {
  it('joins the tails of the two back shafts, lower stage first, once per pair', () => {
    const sunPaths = [sun(1, stageZ(0)), sun(2, stageZ(1)), sun(3, stageZ(2))];
    const couplings = [couple('omega_s3', 'omega_s1'), couple('omega_s1', 'omega_s3'), couple('omega_s2', 'omega_s9')];
    expect(buildSunSunConnectors({ couplings, sunPaths, shaftLength: 10 })).toEqual([
      { stageA: 1, stageB: 3, zStart: -10, zEnd: 62 },
    ]);
    expect(buildSunSunConnectors({ couplings, sunPaths: [sun(1, 0), sun(3, 0)], shaftLength: 10 })).toEqual([]);
  });
});
