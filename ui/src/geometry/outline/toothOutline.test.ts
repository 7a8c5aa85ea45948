import { describe, expect, it } from 'vitest';
import { buildToothOutline, maxOutlineTeeth } from './toothOutline';
import { firstSelfIntersection, signedArea } from './polygonChecks';

const deg = (d: number) => (d * Math.PI) / 180;
const gear = (Z: number, a = 20, o: { b?: number; undercut?: boolean; K?: number; m?: number } = {}) =>
  buildToothOutline(Z, o.m ?? 1, deg(a), 1, 1.25, o.b ?? 0, o.undercut ?? false, 1, 0.45, o.K ?? 1);
const ringHole = (Z: number, a = 20, wide = false, K = 1) =>
  buildToothOutline(Z, 1, deg(a), 1.25, 1, 0, false, wide ? 50 : 1, wide ? 0.95 : 0.45, K);
const radii = (pts: { x: number; y: number }[]) => pts.map((q) => Math.hypot(q.x, q.y));

describe('tooth outlines', () => {
  it('have the point count of their parts: flanks, fillets, notch', () => {
    const cases: [string, ReturnType<typeof gear>, number][] = [
      ['42 teeth: flanks start on the root circle', gear(42), 42 * 42],
      ['41 teeth: radial feet and fillets', gear(41), 41 * 56],
      ['30 teeth undercut: whole flanks and the notch', gear(30, 20, { undercut: true }), 30 * 72],
      ['12 teeth undercut at 20°', gear(12, 20, { undercut: true }), 12 * (72 - 2 * 4)],
      ['12 teeth undercut at 10°', gear(12, 10, { undercut: true }), 12 * (72 - 2 * 9)],
      ['34-tooth ring: sharp tips', ringHole(34, 20, true), 34 * 42],
      ['33-tooth ring: wide tip rounding', ringHole(33, 20, true), 33 * 56],
    ];
    for (const [name, o, n] of cases) expect(o.points.length, name).toBe(n);
  });

  it('run clockwise, each tooth ending where the next begins', () => {
    const o = gear(17, 20, { undercut: true });
    expect(signedArea(o.points)).toBeLessThan(0);
    const per = o.points.length / 17;
    const end = o.points[per - 1];
    const next = o.points[per];
    expect(Math.hypot(end.x - next.x, end.y - next.y)).toBeLessThan(1e-12);
    const area = -signedArea(o.points);
    expect(area).toBeGreaterThan(Math.PI * (8.5 - 1.25) ** 2);
    expect(area).toBeLessThan(Math.PI * 9.5 ** 2);
  });

  it('stay simple polygons for every tooth count and pressure angle up to 50°', () => {
    const faults: string[] = [];
    for (const Z of [6, 7, 8, 9, 10, 12, 14, 17, 20, 24, 30, 37, 41, 42, 60, 101]) {
      for (const a of [1, 10, 14.5, 20, 25, 30, 36, 42, 50]) {
        const variants = {
          gear: gear(Z, a),
          undercut: gear(Z, a, { undercut: true }),
          'backlash, lowered': gear(Z, a, { undercut: true, b: 1, K: 0.8 }),
          ring: ringHole(Z, a),
          'ring wide tips': ringHole(Z, a, true),
          'ring lowered': ringHole(Z, a, true, 0.8),
        };
        for (const [name, o] of Object.entries(variants)) {
          if (firstSelfIntersection(o.points)) faults.push(`${name} Z=${Z} ${a}°`);
        }
      }
    }
    expect(faults).toEqual([]);
  });

  it('end in a point where the flanks meet below the tip circle', () => {
    const o = gear(20, 50);
    const per = o.points.length / 20;
    const tipLeft = o.points[per / 2 - 1];
    const tipRight = o.points[per / 2];
    expect(Math.hypot(tipLeft.x - tipRight.x, tipLeft.y - tipRight.y)).toBeLessThan(1e-9);
    expect(Math.abs(tipLeft.x)).toBeLessThan(1e-9);
    expect(Math.max(...radii(o.points))).toBeLessThan(11);
    expect(Math.max(...radii(o.points))).toBeGreaterThan(10);
    // At 20° the same gear keeps its full tip circle.
    expect(Math.max(...radii(gear(20).points))).toBeCloseTo(11, 9);
  });

  it('close crowded spaces where neighbouring flanks meet above the root circle', () => {
    const o = gear(6, 50);
    expect(Math.min(...radii(o.points))).toBeGreaterThan(3 - 1.25 + 0.1);
    expect(firstSelfIntersection(o.points)).toBeNull();
  });

  it('the notch cuts into the tooth foot, towards the centre and the tooth middle', () => {
    const plain = gear(12, 20);
    const cut = gear(12, 20, { undercut: true });
    const footOf = (o: typeof plain) => o.points.slice(0, o.points.length / 12).filter((q) => q.x < 0 && Math.hypot(q.x, q.y) < 12 * 0.5 * Math.cos(deg(20)));
    const minX = (pts: { x: number }[]) => Math.max(...pts.map((q) => q.x));
    expect(minX(footOf(cut))).toBeGreaterThan(minX(footOf(plain)));
    expect(-signedArea(cut.points)).toBeLessThan(-signedArea(plain.points));
  });

  it('backlash acts as one circular pitch at most and a backlash of the addendum puts the tip on the pitch circle', () => {
    expect(gear(20, 20, { b: 30 }).points).toEqual(gear(20, 20, { b: Math.PI }).points);
    expect(Math.max(...radii(gear(20, 20, { b: 1 }).points))).toBeCloseTo(10, 9);
  });

  it('never throw on bad input, and huge counts become a capped pitch circle', () => {
    for (const Z of [Number.NaN, Number.POSITIVE_INFINITY, 0, 2, -1e-3]) expect(gear(Z).points).toEqual([]);
    for (const m of [Number.NaN, 0, -1]) expect(gear(20, 20, { m }).points).toEqual([]);
    expect(gear(-20.4).points).toEqual(gear(20).points);
    expect(gear(maxOutlineTeeth).points.length).toBe(maxOutlineTeeth * 42);
    const huge = gear(1e7);
    expect(huge.points.length).toBe(768);
    expect(huge.pitchRadius).toBe(5e6);
    const odd = buildToothOutline(20, 1, Number.NaN, Number.NaN, Number.NaN, Number.NaN, true, Number.NaN, Number.NaN, Number.NaN);
    expect(firstSelfIntersection(odd.points)).toBeNull();
  });
});

describe('the polygon check', () => {
  it('finds a crossing and a touching, and passes a square with a repeated point', () => {
    const bowtie = [{ x: 0, y: 0 }, { x: 1, y: 1 }, { x: 1, y: 0 }, { x: 0, y: 1 }];
    expect(firstSelfIntersection(bowtie)).not.toBeNull();
    const touching = [{ x: 0, y: 0 }, { x: 2, y: 0 }, { x: 1, y: 0 }, { x: 1, y: 1 }];
    expect(firstSelfIntersection(touching)).not.toBeNull();
    const square = [{ x: 0, y: 0 }, { x: 0, y: 1 }, { x: 0, y: 1 }, { x: 1, y: 1 }, { x: 1, y: 0 }];
    expect(firstSelfIntersection(square)).toBeNull();
  });
});
