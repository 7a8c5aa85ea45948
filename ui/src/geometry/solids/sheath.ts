// The smooth skin laid over faceted round walls in the metallic look.
import { CylinderGeometry } from 'three';

/** Segments of a sheath: about one per 0.45 units of circumference, in steps of 32. */
export function sheathSegments(radius: number): number {
  if (Number.isNaN(radius)) return 192;
  const n = Math.ceil((2 * Math.PI * radius) / 0.45 / 32) * 32;
  return Math.min(640, Math.max(192, Number.isFinite(n) ? n : radius > 0 ? 640 : 192));
}

/**
 * The open cylinder of a sheath, axis along z and centred on the origin; null when there is
 * nothing to cover. It stands a hair outside the wall so it wins the depth test.
 */
export function buildSheathGeometry(radius: number, height: number): CylinderGeometry | null {
  if (!Number.isFinite(radius) || radius <= 0) return null;
  if (!Number.isFinite(height) || height <= 1e-4) return null;
  const r = radius + Math.max(0.008, 0.00035 * radius);
  const geo = new CylinderGeometry(r, r, height, sheathSegments(radius), 1, true);
  geo.rotateX(Math.PI / 2);
  return geo;
}
