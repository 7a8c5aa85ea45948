import { describe, expect, it } from 'vitest';
import { coaxialTubeProfile } from './coaxialTubeProfile';

const tube = { zStart: 0, zEnd: 20, bendZ: 10, rInnerA: 4, rOuterA: 6, rInnerB: 20, rOuterB: 24 };

describe('coaxial tube profile', () => {
  it('runs from the first member radii to the second, reaching into both', () => {
    const p = coaxialTubeProfile(tube)!;
    const n = p.points.length / 2;
    const outer = p.points.slice(0, n);
    const inner = p.points.slice(n).reverse();
    expect(n).toBe(25);
    expect(outer[0]).toEqual([6, 0]);
    expect(inner[0]).toEqual([4, 0]);
    expect(outer[n - 1][0]).toBeCloseTo(24);
    expect(inner[n - 1][0]).toBeCloseTo(20);
    const o = 0.18 * 4;
    expect(p.baseZ).toBeCloseTo(-o);
    expect(outer[n - 1][1]).toBeCloseTo(20 + 2 * o);
    // The radius only grows on the way (smootherstep blend), and the wall never goes negative.
    for (let i = 1; i < n; i++) expect(outer[i][0]).toBeGreaterThanOrEqual(outer[i - 1][0] - 1e-12);
    for (let i = 0; i < n; i++) expect(outer[i][0] - inner[i][0]).toBeGreaterThan(0);
  });

  it('bulges to the detour radius across the stage between', () => {
    const p = coaxialTubeProfile({ ...tube, rInnerB: 4, rOuterB: 6, detourRadius: 40, detourStartZ: 8, detourEndZ: 12 })!;
    const n = p.points.length / 2;
    const outer = p.points.slice(0, n);
    const across = outer.filter(([, a]) => a + p.baseZ >= 8 && a + p.baseZ <= 12);
    expect(across.length).toBeGreaterThan(0);
    expect(across.every(([r]) => r === 40)).toBe(true);
    expect(outer[0][0]).toBeCloseTo(6);
    expect(outer[n - 1][0]).toBeCloseTo(6);
  });

  it('gives nothing for a tube without length or wall', () => {
    expect(coaxialTubeProfile({ ...tube, zEnd: 0 })).toBeNull();
    expect(coaxialTubeProfile({ ...tube, rInnerA: 6, rInnerB: 24 })).toBeNull();
  });
});
