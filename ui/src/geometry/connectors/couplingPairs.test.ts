import { describe, expect, it } from 'vitest';
import type { Coupling } from '../../core/train';
import { readCouplingPairs, type CouplingPairs } from './couplingPairs';
import { couple } from './testTrain';

const none: CouplingPairs = {
  carrierCarrier: [],
  ringRing: [],
  carrierRing: [],
  carrierSun: [],
  sunSun: [],
  sunRing: [],
  planetPlanet: [],
};

describe('readCouplingPairs', () => {
  it('sorts each coupling into its kind, naming mixed kinds by role whatever their order', () => {
    const cases: [Coupling, Partial<CouplingPairs>][] = [
      [couple('omega_b2', 'omega_b1'), { carrierCarrier: [{ a: 2, b: 1 }] }],
      [couple('omega_a1', 'omega_a3'), { ringRing: [{ a: 1, b: 3 }] }],
      [couple('omega_a3', 'omega_b1'), { carrierRing: [{ arm: 1, ring: 3 }] }],
      [couple('omega_b1', 'omega_a3'), { carrierRing: [{ arm: 1, ring: 3 }] }],
      [couple('omega_s4', 'omega_b2'), { carrierSun: [{ arm: 2, sun: 4 }] }],
      [couple('omega_s3', 'omega_s1'), { sunSun: [{ a: 3, b: 1 }] }],
      [couple('omega_a2', 'omega_s1'), { sunRing: [{ sun: 1, ring: 2 }] }],
      [couple('omega_p2_3', 'omega_p1_1'), { planetPlanet: [{ stageA: 2, planetA: 3, stageB: 1, planetB: 1 }] }],
      [couple('omega_p12_2', 'omega_p30_1'), { planetPlanet: [{ stageA: 12, planetA: 2, stageB: 30, planetB: 1 }] }],
    ];
    for (const [coupling, expected] of cases) {
      expect(readCouplingPairs([coupling]), `${coupling.a} + ${coupling.b}`).toEqual({ ...none, ...expected });
    }
  });

  it('keeps only the carrier-sun pair of all couplings inside one stage', () => {
    const sameStage = ['omega_b1', 'omega_a1', 'omega_s1', 'omega_p1_1', 'omega_p1_2'];
    const couplings = sameStage.flatMap((a) => sameStage.map((b) => couple(a, b)));
    expect(readCouplingPairs(couplings)).toEqual({
      ...none,
      carrierSun: [
        { arm: 1, sun: 1 },
        { arm: 1, sun: 1 },
      ],
    });
  });

  it('gives no connector pair to a planet coupled with a sun, a ring or a carrier', () => {
    const couplings = ['omega_s2', 'omega_a2', 'omega_b2'].flatMap((m) => [couple('omega_p1_1', m), couple(m, 'omega_p1_1')]);
    expect(readCouplingPairs(couplings)).toEqual(none);
  });

  it('skips incomplete and stray couplings and keeps the order of the rest', () => {
    const huge = '9'.repeat(400);
    const couplings = [
      couple('omega_b3', 'omega_b1'),
      { a: 'omega_b1' },
      { b: 'omega_b2' },
      {},
      null,
      'omega_b1',
      { a: 7, b: 'omega_b2' },
      couple('__proto__', 'omega_b2'),
      couple('constructor', 'toString'),
      couple('omega_b1 ', 'omega_b2'),
      couple(`omega_b${huge}`, 'omega_b1'),
      couple('omega_p1_0', 'omega_p2_1'),
      couple(`omega_p1_${huge}`, 'omega_p2_1'),
      couple('omega_b1', 'omega_b2'),
    ] as unknown as Coupling[];
    expect(readCouplingPairs(couplings)).toEqual({
      ...none,
      carrierCarrier: [
        { a: 3, b: 1 },
        { a: 1, b: 2 },
      ],
    });
    expect(readCouplingPairs(null)).toEqual(none);
    expect(readCouplingPairs({} as unknown as Coupling[])).toEqual(none);
  });
});
