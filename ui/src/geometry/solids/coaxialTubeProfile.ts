// The half-section of a coaxial connector tube, turned about the axis to make the solid: it changes
// smoothly from one member's radii to the other's and bulges out past a stage that stands between.

import type { CoaxialTubeGeometry } from '../connectors';
import { sheathSegments } from './sheath';

export interface CoaxialTubeProfile {
  /** (radius, axial position) pairs: the outer points in order, then the inner ones in reverse. */
  points: [number, number][];
  /** z of axial position 0. */
  baseZ: number;
  segments: number;
}

const smootherstep = (t: number) => {
  const x = Math.min(1, Math.max(0, t));
  return x * x * x * (x * (6 * x - 15) + 10);
};
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export function coaxialTubeProfile(tube: CoaxialTubeGeometry): CoaxialTubeProfile | null {
  const { zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB } = tube;
  const L = zEnd - zStart;
  if (!(L > 1e-4)) return null;
  const wA = rOuterA - rInnerA;
  const wB = rOuterB - rInnerB;
  const wall = Math.max(wA, wB);
  if (!(wall > 1e-4)) return null;
  const equalEnds = Math.abs(rInnerA - rInnerB) <= 1e-4 && Math.abs(rOuterA - rOuterB) <= 1e-4;
  const u = clamp(bendZ - zStart, 0, L);
  const h = equalEnds ? 0 : Math.min(0.6 * L, Math.min(L, Math.max(2 * wall, 0.2 * L))) / 2;
  const zoneStart = Math.max(0, u - h);
  const zoneEnd = Math.min(L, u + h);
  const zone = zoneEnd - zoneStart > 1e-4;
  const blend = (x: number, a: number, b: number) => {
    if (!zone) return x < u ? a : b;
    if (x <= zoneStart) return a;
    if (x >= zoneEnd) return b;
    return a + (b - a) * smootherstep((x - zoneStart) / (zoneEnd - zoneStart));
  };

  const { detourRadius, detourStartZ, detourEndZ } = tube;
  const detour =
    detourRadius !== undefined &&
    Number.isFinite(detourRadius) &&
    detourStartZ !== undefined &&
    detourEndZ !== undefined &&
    Math.abs(detourEndZ - detourStartZ) > 1e-4;
  const d0 = detour ? clamp(Math.min(detourStartZ, detourEndZ) - zStart, 0, L) : 0;
  const d1 = detour ? clamp(Math.max(detourStartZ, detourEndZ) - zStart, 0, L) : 0;
  const outer = (x: number) => {
    if (!detour) return blend(x, rOuterA, rOuterB);
    const D = detourRadius as number;
    if (x < d0) return d0 <= 1e-4 ? D : rOuterA + (D - rOuterA) * smootherstep(x / d0);
    if (x <= d1) return D;
    return L - d1 <= 1e-4 ? D : D + (rOuterB - D) * smootherstep((x - d1) / (L - d1));
  };
  const inner = (x: number) => outer(x) - blend(x, wA, wB);

  const n = clamp(Math.round(1.2 * L), 8, 64);
  const o = clamp(0.18 * wall, 0.2, 1.2);
  const outerPts: [number, number][] = [];
  const innerPts: [number, number][] = [];
  for (let i = 0; i <= n; i++) {
    const a = (i / n) * (L + 2 * o);
    const x = clamp(a - o, 0, L);
    outerPts.push([outer(x), a]);
    innerPts.push([inner(x), a]);
  }
  return {
    points: [...outerPts, ...innerPts.reverse()],
    baseZ: zStart - o,
    segments: Math.min(512, sheathSegments(Math.max(rOuterA, rOuterB))),
  };
}
