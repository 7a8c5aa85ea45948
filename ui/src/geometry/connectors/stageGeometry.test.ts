import { describe, expect, it } from 'vitest';
import { carrierReach, nearestAnchor, ringBodyRadii, stageThickness } from './stageGeometry';
import { carrier, pt } from './testTrain';

describe('stageThickness', () => {
  it('takes a finite value of the stage from the map, else the fallback, never below 0', () => {
    const inherited = Object.create({ 2: 50 }) as Record<number, number>;
    inherited[1] = 7;
    const cases: [string, number, number, number][] = [
      // [label, stage, fallback, expected]
      ['own value', 1, 12, 7],
      ['inherited key ignored', 2, 12, 12],
      ['missing stage', 3, 12, 12],
      ['negative fallback', 3, -4, 0],
      ['NaN fallback', 3, NaN, 0],
    ];
    for (const [label, stage, fallback, expected] of cases) {
      expect(stageThickness(stage, fallback, inherited), label).toBe(expected);
    }
    const byMap = new Map([
      [1, -3],
      [2, NaN],
      [3, Infinity],
    ]);
    expect([1, 2, 3].map((s) => stageThickness(s, 12, byMap))).toEqual([0, 12, 12]);
  });
});

describe('ringBodyRadii', () => {
  it('runs from the tooth tips to the outer wall and refuses rings that are no proper body', () => {
    const cases: [number, number | null, number, { inner: number; outer: number } | null][] = [
      [48, 80, 6, { inner: 49.2, outer: 55.2 }],
      [48, -80, 6, { inner: 49.2, outer: 55.2 }],
      [48, 80, 0, null],
      [48, 80, -5, null],
      [48, 80, NaN, null],
      [0, 80, 6, null],
      [-48, 80, 6, null],
      [48, 0, 6, null],
      [48, null, 6, null],
      [NaN, 80, 6, null],
      [1e308, 80, 1e308, null],
    ];
    for (const [r, z, t, expected] of cases) {
      const got = ringBodyRadii(r, z, t);
      if (expected === null) expect(got, `${r} ${z} ${t}`).toBeNull();
      else {
        expect(got?.inner).toBeCloseTo(expected.inner, 9);
        expect(got?.outer).toBeCloseTo(expected.outer, 9);
      }
    }
  });
});

describe('carrierReach and nearestAnchor', () => {
  const stage = carrier(1, 0, [
    [24, 0],
    [40, Math.PI / 2],
  ], 2);

  it('measure from each path centre over every planet set', () => {
    expect(carrierReach(stage.paths)).toBeCloseTo(40, 9);
    expect(carrierReach([[pt(5, 5, 0)]])).toBe(0);
    expect(carrierReach([])).toBe(0);
  });

  it('find the nearest planet within eps, at one chain position or at any', () => {
    const nearP2 = pt(0.0005, 40, 0);
    expect(nearestAnchor(stage.paths, nearP2, 0.001)).toMatchObject({ y: 40 });
    expect(nearestAnchor(stage.paths, nearP2, 0.001, 1)).toBeNull();
    expect(nearestAnchor(stage.paths, pt(-24, 0.0004, 0), 0.001, 1)?.x).toBeCloseTo(-24, 9);
    expect(nearestAnchor(stage.paths, pt(0, 0, 0), 0.001)).toBeNull();
    expect(nearestAnchor(stage.paths, pt(24, 0, 0), 0.001, 5)).toBeNull();
  });
});
