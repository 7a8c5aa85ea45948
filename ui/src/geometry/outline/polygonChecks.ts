// Plain polygon measures used to check outlines: signed area and self-intersection.
import type { OutlinePoint } from './outlineSteps';

/** Positive for a counter-clockwise polygon. */
export function signedArea(points: OutlinePoint[]): number {
  let a = 0;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    a += points[j].x * points[i].y - points[i].x * points[j].y;
  }
  return a / 2;
}

const cross = (o: OutlinePoint, a: OutlinePoint, b: OutlinePoint) =>
  (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);

function pointSegmentDistance(p: OutlinePoint, a: OutlinePoint, b: OutlinePoint): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  const t = len2 > 0 ? Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

function segmentsMeet(a: OutlinePoint, b: OutlinePoint, c: OutlinePoint, d: OutlinePoint, tol: number): boolean {
  const d1 = cross(a, b, c);
  const d2 = cross(a, b, d);
  const d3 = cross(c, d, a);
  const d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (
    Math.min(
      pointSegmentDistance(a, c, d),
      pointSegmentDistance(b, c, d),
      pointSegmentDistance(c, a, b),
      pointSegmentDistance(d, a, b),
    ) <= tol
  );
}

/**
 * The first pair of non-neighbouring edges that cross or touch, as edge indices, or null for a
 * simple polygon. Repeated consecutive points are merged first: they add no edge.
 */
export function firstSelfIntersection(points: OutlinePoint[], tolerance = 1e-9): [number, number] | null {
  const pts: OutlinePoint[] = [];
  for (const q of points) {
    const last = pts[pts.length - 1];
    if (!last || Math.hypot(q.x - last.x, q.y - last.y) > tolerance) pts.push(q);
  }
  while (pts.length > 1 && Math.hypot(pts[0].x - pts[pts.length - 1].x, pts[0].y - pts[pts.length - 1].y) <= tolerance) {
    pts.pop();
  }
  const n = pts.length;
  if (n < 3) return null;
  const edges = Array.from({ length: n }, (_, i) => {
    const a = pts[i];
    const b = pts[(i + 1) % n];
    return { i, a, b, minX: Math.min(a.x, b.x), maxX: Math.max(a.x, b.x), minY: Math.min(a.y, b.y), maxY: Math.max(a.y, b.y) };
  });
  edges.sort((e, f) => e.minX - f.minX);
  for (let p = 0; p < n; p++) {
    const e = edges[p];
    for (let q = p + 1; q < n && edges[q].minX <= e.maxX + tolerance; q++) {
      const f = edges[q];
      const gap = Math.abs(e.i - f.i);
      if (gap === 1 || gap === n - 1) continue;
      if (f.minY > e.maxY + tolerance || f.maxY < e.minY - tolerance) continue;
      if (segmentsMeet(e.a, e.b, f.a, f.b, tolerance)) return [Math.min(e.i, f.i), Math.max(e.i, f.i)];
    }
  }
  return null;
}
