// The wall profile of a ring-ring or sun-ring connector, as (radius, height) points to be revolved.

import type { CoaxialTubeGeometry } from '../geometry/connectors';
import type { Point2 } from './toothOutline';

const smoothstep = (u: number) => {
  const t = Math.min(1, Math.max(0, u));
  return t * t * (3 - 2 * t);
};
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** x is the radius, y the height above zStart; empty when the connector has no length or no wall. */
export function latheConnectorProfile(c: CoaxialTubeGeometry): Point2[] {
  const L = c.zEnd - c.zStart;
  if (!finite(L) || L <= 1e-4) return [];
  const wallA = c.rOuterA - c.rInnerA;
  const wallB = c.rOuterB - c.rInnerB;
  const larger = Math.max(wallA, wallB);
  if (!finite(larger) || larger <= 1e-4) return [];

  const same = Math.abs(c.rOuterA - c.rOuterB) <= 1e-4 && Math.abs(c.rInnerA - c.rInnerB) <= 1e-4;
  const bend = clamp(c.bendZ - c.zStart, 0, L);
  const half = same ? 0 : Math.min(0.6 * L, Math.min(L, Math.max(2 * larger, 0.2 * L))) / 2;
  const zoneStart = Math.max(0, bend - half);
  const zoneEnd = Math.min(L, bend + half);
  const blends = !same && zoneEnd - zoneStart > 1e-4;
  const blend = (h: number, a: number, b: number) => {
    if (!blends) return a;
    if (h <= zoneStart) return a;
    if (h >= zoneEnd) return b;
    return a + (b - a) * smoothstep((h - zoneStart) / (zoneEnd - zoneStart));
  };

  let outerAt = (h: number) => blend(h, c.rOuterA, c.rOuterB);
  if (finite(c.detourRadius) && finite(c.detourStartZ) && finite(c.detourEndZ)) {
    const d0 = clamp(Math.min(c.detourStartZ, c.detourEndZ) - c.zStart, 0, L);
    const d1 = clamp(Math.max(c.detourStartZ, c.detourEndZ) - c.zStart, 0, L);
    const R = c.detourRadius;
    if (d1 - d0 >= 1e-4) {
      outerAt = (h: number) => {
        if (h < d0) return d0 <= 1e-4 ? R : c.rOuterA + (R - c.rOuterA) * smoothstep(h / d0);
        if (h <= d1) return R;
        return L - d1 <= 1e-4 ? R : R + (c.rOuterB - R) * smoothstep((h - d1) / (L - d1));
      };
    }
  }

  const n = Math.min(64, Math.max(8, Math.round(1.2 * L)));
  const outer: Point2[] = [];
  const inner: Point2[] = [];
  for (let i = 0; i <= n; i++) {
    const h = (L * i) / n;
    const r = outerAt(h);
    outer.push({ x: r, y: h });
    inner.push({ x: r - blend(h, wallA, wallB), y: h });
  }
  const profile = [...outer, ...inner.reverse()];
  const first = profile[0];
  const last = profile[profile.length - 1];
  if ((first.x - last.x) ** 2 + (first.y - last.y) ** 2 > 1e-8) profile.push({ ...first });
  return profile;
}
