import { describe, expect, it } from 'vitest';
import type { Coupling } from '../../core/train';
import {
  buildCarrierCarrierConnectors,
  buildCarrierRingConnectors,
  buildCarrierSunConnectors,
  type CarrierSunInput,
  type ConnectorRods,
} from './carrierConnectors';
import type { CarrierPaths, Point3, RingPath, SunPath } from './stageGeometry';
import { GEAR, carrier, couple, ring, stageZ, sun } from './testTrain';

// The view's carrier: pegs end 14.88 in front of the stage's z, the plate's back face lies 7.92 behind it.
const CARRIER = { plateThickness: 7.2, gearThickness: GEAR, carrierZOffset: -4.32 };
const RODS = { ...CARRIER, pegRadius: 2.4, minCarrierRadius: 7.8, ringThickness: 6, detourClearance: 5.28 };
const SHAFTS = {
  ...RODS,
  sunShaftBackLength: 10,
  sunShaftFrontLength: 7,
  sunShaftOuterRadius: 5.5,
  sunGearThickness: GEAR,
};

/** Each rod of a connector as its list of points, rounded so tables read plainly. */
function polylines(rods: ConnectorRods): number[][][] {
  const lines: Point3[][] = [];
  for (const s of rods.segments) {
    const last = lines[lines.length - 1];
    if (last && last[last.length - 1] === s.from) last.push(s.to);
    else lines.push([s.from, s.to]);
  }
  return lines.map((line) => line.map(round));
}
const round = (p: Point3) => [p.x, p.y, p.z].map((v) => Math.round(v * 1e6) / 1e6 + 0);

const stage1 = carrier(1, stageZ(0), [[36, 0]]);

describe('buildCarrierCarrierConnectors', () => {
  const upperCases: [string, CarrierPaths, number[][][], number[][]][] = [
    ['a planet over the lower one: straight', carrier(2, stageZ(1), [[36, 0]]), [[[36, 0, 14.88], [36, 0, 28.08]]], [[36, 0, 31.68]]],
    [
      'planets further in: out to their reach at the joint',
      carrier(2, stageZ(1), [[21.6, 0]]),
      [[[36, 0, 14.88], [36, 0, 18], [21.6, 0, 18], [21.6, 0, 28.08]]],
      [[21.6, 0, 31.68]],
    ],
    [
      'a reach below the smallest target radius',
      carrier(2, stageZ(1), [[5, Math.PI / 2]]),
      [[[36, 0, 14.88], [36, 0, 18], [7.8, 0, 18], [7.8, 0, 28.08]]],
      [[7.8, 0, 31.68]],
    ],
  ];

  it('runs each lower peg to the back of the upper plate, with a pad there, when no planets are coupled', () => {
    for (const [label, upper, lines, pads] of upperCases) {
      const [c, ...rest] = buildCarrierCarrierConnectors({
        ...CARRIER,
        couplings: [couple('omega_b2', 'omega_b1')],
        carrierPaths: [upper, stage1],
        minTargetRadius: 7.8,
      });
      expect(rest, label).toEqual([]);
      expect([c.stageA, c.stageB], label).toEqual([1, 2]);
      expect(polylines(c), label).toEqual(lines);
      expect(c.pads.map(round), label).toEqual(pads);
      expect(c.elbows, label).toHaveLength(lines[0].length - 2);
    }
  });

  it('bends at the midpoint to the nearest carrier below the upper stage, one connector per pair', () => {
    const stages = [stage1, carrier(2, stageZ(1), [[36, 0]]), carrier(3, stageZ(2), [[21.6, 0]])];
    const connectors = buildCarrierCarrierConnectors({
      ...CARRIER,
      couplings: [couple('omega_b1', 'omega_b3'), couple('omega_b3', 'omega_b1')],
      carrierPaths: stages,
      minTargetRadius: 7.8,
    });
    expect(connectors.map(polylines)).toEqual([[[[36, 0, 14.88], [36, 0, 54], [21.6, 0, 54], [21.6, 0, 64.08]]]]);
  });

  it('ends at the upper pegs without pads when planets are coupled, and skips the uncoupled planets', () => {
    const lower = carrier(1, 0, [[36, 0], [60, 0.5]], 2);
    const upper = carrier(2, 36, [[60, 0.5]], 2);
    const [c] = buildCarrierCarrierConnectors({
      ...CARRIER,
      couplings: [couple('omega_b1', 'omega_b2'), couple('omega_p2_1', 'omega_p1_2')],
      carrierPaths: [lower, upper],
      minTargetRadius: 7.8,
    });
    expect(c.pads).toEqual([]);
    expect(c.elbows).toEqual([]);
    expect(polylines(c)).toEqual(
      lower.paths.map((path) => [round({ ...path[2], z: 14.88 }), round({ ...path[2], z: 50.88 })]),
    );
  });
});

const ringPaths: RingPath[] = [ring(1, stageZ(0), 80), ring(2, stageZ(1), 80), ring(3, stageZ(2), 80)];

describe('buildCarrierRingConnectors', () => {
  // Ring of 80 teeth: body 49.2 .. 55.2, so rods end at 55.2 - 2.4 = 52.8.
  const cases: [string, Coupling, CarrierPaths[], RingPath[], number[][]][] = [
    [
      'ring in front: to its back face',
      couple('omega_b1', 'omega_a2'),
      [stage1],
      ringPaths,
      [[36, 0, 14.88], [36, 0, 18], [52.8, 0, 18], [52.8, 0, 36]],
    ],
    [
      'ring behind: to its front face',
      couple('omega_a1', 'omega_b2'),
      [carrier(2, stageZ(1), [[36, 0]])],
      ringPaths,
      [[36, 0, 50.88], [36, 0, 18], [52.8, 0, 18], [52.8, 0, 12]],
    ],
    [
      'a narrower stage between: no detour',
      couple('omega_b1', 'omega_a3'),
      [stage1, carrier(2, stageZ(1), [[36, 0]])],
      [ring(2, stageZ(1), 66), ring(3, stageZ(2), 80)],
      [[36, 0, 14.88], [36, 0, 36], [52.8, 0, 36], [52.8, 0, 72]],
    ],
    [
      'a wider ring between: bulges out to its outer radius plus the clearance',
      couple('omega_b1', 'omega_a3'),
      [stage1, carrier(2, stageZ(1), [[36, 0]])],
      [ring(2, stageZ(1), 100), ring(3, stageZ(2), 80)],
      [[36, 0, 14.88], [36, 0, 18], [72.48, 0, 18], [72.48, 0, 54], [52.8, 0, 54], [52.8, 0, 72]],
    ],
    [
      'a wide carrier between',
      couple('omega_b1', 'omega_a3'),
      [stage1, carrier(2, stageZ(1), [[80, 0]])],
      [ring(3, stageZ(2), 80)],
      [[36, 0, 14.88], [36, 0, 18], [85.28, 0, 18], [85.28, 0, 54], [52.8, 0, 54], [52.8, 0, 72]],
    ],
  ];

  it('runs every planet peg out to just inside the ring body, bulging past wider stages between', () => {
    for (const [label, coupling, carriers, rings, line] of cases) {
      const connectors = buildCarrierRingConnectors({ ...RODS, couplings: [coupling], carrierPaths: carriers, ringPaths: rings });
      expect(connectors.map(polylines), label).toEqual([[line]]);
      expect(connectors[0].elbows, label).toHaveLength(line.length - 2);
      expect(connectors[0].pads, label).toEqual([]);
    }
  });

  it('draws a rod per planet of every set, and nothing for a carrier coupled to its own ring or a ring without body', () => {
    const sets = carrier(1, 0, [[24, 0], [40, 1]], 3);
    const [c] = buildCarrierRingConnectors({
      ...RODS,
      couplings: [couple('omega_b1', 'omega_a2')],
      carrierPaths: [sets],
      ringPaths,
    });
    expect(polylines(c)).toHaveLength(6);
    const nothing = [
      buildCarrierRingConnectors({ ...RODS, couplings: [couple('omega_b1', 'omega_a1')], carrierPaths: [sets], ringPaths }),
      buildCarrierRingConnectors({ ...RODS, ringThickness: 0, couplings: [couple('omega_b1', 'omega_a2')], carrierPaths: [sets], ringPaths }),
      buildCarrierRingConnectors({ ...RODS, couplings: [couple('omega_b1', 'omega_a2')], carrierPaths: [], ringPaths }),
    ];
    expect(nothing).toEqual([[], [], []]);
  });
});

describe('buildCarrierSunConnectors', () => {
  const suns: SunPath[] = [sun(1, stageZ(0)), sun(2, stageZ(1)), sun(3, stageZ(2))];
  const middle = carrier(2, stageZ(1), [[36, 0]]);
  const stage3 = carrier(3, stageZ(2), [[36, 0]]);
  // Sun shafts of outer radius 5.5 give rods ending at 5.5 - 2.4 = 3.1; their tips sit 2.4 inside the shaft.
  const cases: [string, Coupling[], Partial<CarrierSunInput>, number[][][]][] = [
    [
      'its own sun: along the axis behind the back shaft, then in',
      [couple('omega_s1', 'omega_b1')],
      {},
      [[[36, 0, 14.88], [36, 0, -7.6], [3.1, 0, -7.6]]],
    ],
    [
      'a sun two stages ahead: out past the stage between, then into the back shaft tail',
      [couple('omega_b1', 'omega_s3')],
      { sunShaftBackLengthByStage: { 3: 28.56 } },
      [[[36, 0, 14.88], [36, 0, 18], [60.48, 0, 18], [60.48, 0, 45.84], [3.1, 0, 45.84]]],
    ],
    [
      'suns one and two stages behind: both first bend at the nearer shaft tip',
      [couple('omega_b3', 'omega_s2'), couple('omega_b3', 'omega_s1')],
      { sunShaftFrontLengthByStage: new Map([[1, 30], [2, 12]]) },
      [
        [[36, 0, 86.88], [36, 0, 57.6], [3.1, 0, 57.6]],
        [[36, 0, 86.88], [36, 0, 57.6], [60.48, 0, 57.6], [60.48, 0, 39.6], [3.1, 0, 39.6]],
      ],
    ],
  ];

  it('runs each peg to just inside the sun shaft, bulging past the stages between', () => {
    for (const [label, couplings, extra, lines] of cases) {
      const connectors = buildCarrierSunConnectors({
        ...SHAFTS,
        ...extra,
        couplings,
        carrierPaths: [stage1, middle, stage3],
        ringPaths: [ring(2, stageZ(1), 80)],
        sunPaths: suns,
      });
      expect(connectors.map(polylines), label).toEqual(lines.map((l) => [l]));
      expect(connectors.map((c) => c.elbows.length), label).toEqual(lines.map((l) => l.length - 2));
    }
  });

  it('takes the shaft radius and gear reach of each stage from the maps', () => {
    const connectors = buildCarrierSunConnectors({
      ...SHAFTS,
      couplings: [couple('omega_b1', 'omega_s3')],
      carrierPaths: [stage1, middle],
      ringPaths: [],
      sunPaths: suns,
      sunShaftRadiiByStage: new Map([[3, { inner: 6, outer: 8.5 }]]),
      gearOuterByStage: { 2: 70 },
    });
    // Rods end at 8.5 - 2.4 = 6.1 and clear stage 2's gears at 70 + 5.28.
    expect(connectors.map(polylines)).toEqual([
      [[[36, 0, 14.88], [36, 0, 18], [75.28, 0, 18], [75.28, 0, 64.4], [6.1, 0, 64.4]]],
    ]);
  });
});
