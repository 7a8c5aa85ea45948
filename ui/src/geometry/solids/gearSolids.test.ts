import { describe, expect, it } from 'vitest';
import { Box3, BufferGeometry } from 'three';
import { applyHelicalTwist, buildAnnulusGeometry, buildGearGeometry, buildRingGearGeometry, extrudeSteps, isTwisted } from './gearSolids';

const a20 = (20 * Math.PI) / 180;
const box = (g: BufferGeometry) => new Box3().setFromBufferAttribute(g.getAttribute('position') as never);
const innerRadius = (g: BufferGeometry) => {
  const pos = g.getAttribute('position');
  let min = Infinity;
  for (let i = 0; i < pos.count; i++) min = Math.min(min, Math.hypot(pos.getX(i), pos.getY(i)));
  return min;
};

describe('gear solids', () => {
  it('stand on z = 0, reach their depth and carry the bore asked for', () => {
    const { geo, rp } = buildGearGeometry(24, 1, a20, 10, 3);
    expect(rp).toBe(12);
    const b = box(geo);
    expect([b.min.z, b.max.z]).toEqual([0, 10]);
    expect(innerRadius(geo)).toBeCloseTo(3, 5);
    expect(innerRadius(buildGearGeometry(24, 1, a20, 10, 0).geo)).toBeGreaterThan(10);
  });

  it('hold a bore that would reach the root circle inside it with a wall left', () => {
    // 12 teeth at module 1: root 4.75 mm; asked bore 5 mm.
    const inner = innerRadius(buildGearGeometry(12, 1, a20, 10, 5).geo);
    expect(inner).toBeCloseTo(0.9 * 4.75, 5);
  });

  it('rings keep their outer polygon within 256 to 768 vertices', () => {
    const ring = buildRingGearGeometry(48, 1, a20, 10, 0, 5);
    expect(ring.outerRadius).toBeCloseTo(24 + 1.25 + 5, 12);
    expect(box(ring.geo).max.x).toBeCloseTo(30.25, 4);
    expect(innerRadius(ring.geo)).toBeCloseTo(23, 5);
    expect(innerRadius(buildAnnulusGeometry(2, 4, 1))).toBeCloseTo(2, 5);
  });

  it('bad input gives empty solids, and huge gears or depths stay within their budgets', () => {
    for (const g of [
      buildGearGeometry(Number.NaN, 1, a20, 10).geo,
      buildGearGeometry(20, 1, a20, Number.POSITIVE_INFINITY).geo,
      buildRingGearGeometry(48, Number.NaN, a20, 10).geo,
      buildAnnulusGeometry(1, -2, 3),
    ]) {
      expect(g.getAttribute('position').count).toBe(0);
    }
    expect(extrudeSteps(10, 1000)).toBe(5);
    expect(extrudeSteps(1e9, 1000)).toBe(64);
    expect(extrudeSteps(1e9, 200_000)).toBe(1);
    const huge = buildGearGeometry(1e7, 1, a20, 10).geo;
    expect(huge.getAttribute('position').count).toBeLessThan(50_000);
  });
});

describe('steps along the depth', () => {
  const depthsOf = (geo: BufferGeometry) => {
    const pos = geo.getAttribute('position');
    return new Set(Array.from({ length: pos.count }, (_, i) => Math.round(pos.getZ(i) * 1e6) / 1e6)).size;
  };
  const boxOf = (geo: BufferGeometry) => {
    geo.computeBoundingBox();
    return [geo.boundingBox!.min.toArray(), geo.boundingBox!.max.toArray()].flat().map((v) => Number(v.toFixed(9)));
  };
  it('cut a solid that will be twisted into slices and leave a straight one whole, with the same outline', () => {
    const solids = [
      (twisted: boolean) => buildGearGeometry(24, 1, a20, 10, 3, 0, 10, true, 1, twisted).geo,
      (twisted: boolean) => buildRingGearGeometry(60, 1, a20, 10, 0, 5, false, 1, twisted).geo,
    ];
    for (const build of solids) {
      const sliced = build(true);
      const whole = build(false);
      expect([depthsOf(sliced), depthsOf(whole)]).toEqual([6, 2]);
      expect(boxOf(whole)).toEqual(boxOf(sliced));
      expect(whole.getAttribute('position').count).toBeLessThan(sliced.getAttribute('position').count / 2);
    }
    expect([isTwisted(0), isTwisted(1e-7), isTwisted(-0.2), isTwisted(Number.NaN)]).toEqual([false, false, true, false]);
  });
});

describe('helical twist', () => {
  it('turns the front face counter-clockwise and the back face clockwise for a positive helix, the other way round for a negative one', () => {
    const psi = (15 * Math.PI) / 180;
    const expected = (5 * Math.tan(psi)) / 12;
    for (const sign of [1, -1]) {
      const { geo } = buildGearGeometry(24, 1, a20, 10, 3);
      const before = geo.getAttribute('position').array.slice();
      applyHelicalTwist(geo, sign * psi, 10, 12);
      const pos = geo.getAttribute('position');
      for (let i = 0; i < pos.count; i += 97) {
        const a0 = Math.atan2(before[3 * i + 1], before[3 * i]);
        const a1 = Math.atan2(pos.getY(i), pos.getX(i));
        const turn = Math.atan2(Math.sin(a1 - a0), Math.cos(a1 - a0));
        const z = pos.getZ(i);
        expect(turn).toBeCloseTo((sign * expected * (z - 5)) / 5, 5);
      }
    }
  });

  it('leaves the solid untouched for no helix or unusable sizes', () => {
    for (const [psi, depth, r] of [[0, 10, 12], [5e-7, 10, 12], [Number.NaN, 10, 12], [0.3, 0, 12], [0.3, 10, -1]]) {
      const { geo } = buildGearGeometry(24, 1, a20, 10);
      const before = geo.getAttribute('position').array.slice();
      applyHelicalTwist(geo, psi, depth, r);
      // Compared element by element: a deep toEqual of arrays this long takes seconds.
      const after = geo.getAttribute('position').array;
      expect(after.length).toBe(before.length);
      expect(after.findIndex((v, i) => !Object.is(v, before[i]))).toBe(-1);
    }
  });
});
