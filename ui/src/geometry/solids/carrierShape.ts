// The pieces of a carrier, as numbers: hub plate, orbit rings, arms along the planet chain, pads and
// pegs at the planets, or only the pegs with bridges over the front where planet sleeves join.

import type { Point3 } from '../connectors';
import { plateThickness } from '../viewDimensions';
import type { SolidPiece } from './roundSolids';

export interface CarrierShapeInput {
  anchors: readonly Point3[];
  /** View thickness of the stage's gears. */
  gearThickness: number;
  holeRadius?: number;
  pegRadius?: number;
  padRadius?: number;
  coreOuterRadius?: number;
  pinsOnly?: boolean;
  frontBridgePairs?: readonly (readonly [number, number])[];
}

export interface CarrierBar {
  /** Middle of the bar. */
  x: number;
  y: number;
  z: number;
  length: number;
  angle: number;
}

export interface CarrierShape {
  /** Bar section, plate thickness. */
  section: number;
  plate: number;
  hub: { x: number; y: number; z: number; outer: number; hole: number } | null;
  orbitRings: { radius: number; inner: number; z: number }[];
  bars: CarrierBar[];
  pads: { x: number; y: number; z: number; radius: number }[];
  pegs: { x: number; y: number; zStart: number; length: number; radius: number }[];
  bridges: { rods: { from: Point3; to: Point3 }[]; elbows: Point3[]; radius: number }[];
}

const positiveOr = (v: number | undefined, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

export function carrierShape(input: CarrierShapeInput): CarrierShape | null {
  const anchors = input.anchors;
  if (anchors.length < 2) return null;
  const x = plateThickness;
  const S = input.gearThickness;
  const g = Math.max(0.05, positiveOr(input.holeRadius, 6));
  const y = Math.max(0.05, positiveOr(input.pegRadius, 2.4));
  const P = Math.max(y, positiveOr(input.padRadius, 4.05));
  const a = 0.7 * x;
  const h = input.coreOuterRadius !== undefined && Number.isFinite(input.coreOuterRadius)
    ? Math.max(g + 0.5, input.coreOuterRadius)
    : Math.max(7.8, g + 1.8);
  const back = (x - a) / 2;
  const c = anchors[0];
  const planets = anchors.slice(1);
  const pegs = planets.map((p) => ({ x: p.x, y: p.y, zStart: p.z, length: S + x, radius: y }));
  const shape: CarrierShape = { section: a, plate: x, hub: null, orbitRings: [], bars: [], pads: [], pegs, bridges: [] };

  if (input.pinsOnly) {
    const e = c.z + x + S;
    const q = Math.max(y, 0.35 * x);
    const top = e + x + q;
    const seen = new Set<string>();
    for (const [i, j] of input.frontBridgePairs ?? []) {
      const A = anchors[i];
      const B = anchors[j];
      const key = `${i}-${j}`;
      if (!A || !B || seen.has(key)) continue;
      seen.add(key);
      const p = (q3: Point3, z: number): Point3 => ({ x: q3.x, y: q3.y, z });
      shape.bridges.push({
        rods: [
          { from: p(A, e), to: p(A, top) },
          { from: p(A, top), to: p(B, top) },
          { from: p(B, top), to: p(B, e) },
        ],
        elbows: [p(A, top), p(B, top)],
        radius: q,
      });
    }
    return shape;
  }

  shape.hub = { x: c.x, y: c.y, z: c.z, outer: h, hole: g };
  const distances: number[] = [];
  for (const p of planets) {
    const rho = Math.round((Math.hypot(p.x - c.x, p.y - c.y) + 0.2 * P) * 1000) / 1000;
    if (!distances.some((d) => Math.abs(d - rho) <= 1e-6)) distances.push(rho);
  }
  distances.sort((u, v) => u - v);
  shape.orbitRings = distances.map((rho) => ({ radius: rho, inner: Math.max(rho - a, 0), z: c.z - back }));

  for (let i = 0; i + 1 < anchors.length; i++) {
    const from = anchors[i];
    const to = anchors[i + 1];
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    const d = Math.hypot(dx, dy);
    if (d < 1e-4) continue;
    const start = i === 0 ? (h + g) / 2 : 0;
    const end = d + 0.5 * P;
    if (!(end - start > 0)) continue;
    const ux = dx / d;
    const uy = dy / d;
    const mid = (start + end) / 2;
    shape.bars.push({ x: from.x + ux * mid, y: from.y + uy * mid, z: from.z - back, length: end - start, angle: Math.atan2(dy, dx) });
  }
  shape.pads = planets.map((p) => ({ x: p.x, y: p.y, z: p.z, radius: P }));
  return shape;
}

/** A carrier's pieces by the material each is drawn in, and the sheaths of its round walls. */
export interface CarrierPieces {
  /** Hub, arms and pads. */
  plate: SolidPiece[];
  orbit: SolidPiece[];
  /** Pegs and the bridges over the front. */
  peg: SolidPiece[];
  sheath: SolidPiece[];
}

export function carrierPieces(shapes: readonly CarrierShape[]): CarrierPieces {
  const out: CarrierPieces = { plate: [], orbit: [], peg: [], sheath: [] };
  for (const s of shapes) {
    if (s.hub) {
      const { x, y, z, outer, hole } = s.hub;
      out.plate.push({ kind: 'flatRing', x, y, z, outer, inner: hole, depth: s.plate, curveSegments: 48 });
      out.sheath.push({ kind: 'sheath', x, y, z, radius: outer, height: s.plate });
    }
    for (const b of s.bars) out.plate.push({ kind: 'bar', ...b, section: s.section });
    for (const p of s.pads) out.plate.push({ kind: 'pin', ...p, height: s.plate });
    for (const r of s.orbitRings) {
      out.orbit.push({ kind: 'flatRing', x: 0, y: 0, z: r.z, outer: r.radius, inner: r.inner, depth: s.section, curveSegments: 96 });
      out.sheath.push({ kind: 'sheath', x: 0, y: 0, z: r.z, radius: r.radius, height: s.section });
    }
    for (const p of s.pegs) out.peg.push({ kind: 'pin', x: p.x, y: p.y, z: p.zStart + p.length / 2, radius: p.radius, height: p.length });
    for (const b of s.bridges) {
      for (const rod of b.rods) out.peg.push({ kind: 'rod', from: rod.from, to: rod.to, radius: b.radius });
      for (const at of b.elbows) out.peg.push({ kind: 'ball', at, radius: b.radius });
    }
  }
  return out;
}
