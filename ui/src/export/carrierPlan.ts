// The export's carrier: a hub, orbit bands, bars out to the planets, a boss and a pin at every
// planet; or, for the upper stage of a planet-planet coupling, pins alone with bridges over them.

import type { Point3 } from '../geometry/connectors';
import { exportCarrierZOffset, exportPlateThickness, padRadius, pegRadius } from './constants';
import type { CarrierPlan } from './solidRecords';

export interface ExportCarrierInput {
  paths: readonly (readonly Point3[])[];
  extrudeDepth: number;
  holeRadius: number;
  coreOuterRadius: number;
  pinsOnly?: boolean;
  /** Pairs of planet indices of a path (1-based, as in the path) joined by a bridge in front. */
  frontBridgePairs?: readonly (readonly [number, number])[];
}

const P = exportPlateThickness;
const barSection = 0.7 * P;
const bandZ = -0.9;
/** Bars run this far past the planet centre. */
const barOverrun = 0.5 * padRadius;

const dist = (a: Point3, b: Point3) => Math.hypot(b.x - a.x, b.y - a.y);

export function planExportCarrier(input: ExportCarrierInput): CarrierPlan | null {
  const paths = input.paths.filter((path) => Array.isArray(path));
  const first = paths.find((path) => path.length >= 2);
  if (!first) return null;
  const w = input.extrudeDepth;
  const h = input.holeRadius;
  const A = input.coreOuterRadius;
  const centre = first[0];
  const solids: CarrierPlan['solids'] = [];
  const pin = (p: Point3) =>
    solids.push({ kind: 'axialCylinder', centre: { x: p.x, y: p.y, z: p.z + P / 2 + w / 2 }, radius: pegRadius, height: w + P });

  if (input.pinsOnly) {
    for (const path of paths) for (let i = 1; i < path.length; i++) pin(path[i]);
    // Every set's carrier gets its bridges, as the view draws them. Bridges that share a pin share
    // its upright: two equal solids in one place would only burden the join.
    const pairs = (input.frontBridgePairs ?? []).filter(([i, j]) => i >= 1 && j >= 1);
    for (const path of paths) {
      const standing = new Set<number>();
      for (const [i, j] of pairs) {
        const a = path[i];
        const b = path[j];
        if (!a || !b) continue;
        const top = a.z + P + w;
        const lift = top + P + pegRadius;
        const at = (p: Point3, z: number): Point3 => ({ x: p.x, y: p.y, z });
        // The uprights reach into the pins: a rod of the pin's radius standing on its end face
        // would touch it only along a few points, and the joined body would pinch there.
        const foot = top - pegRadius;
        for (const k of [i, j]) {
          if (standing.has(k)) continue;
          standing.add(k);
          solids.push(
            { kind: 'rod', from: at(path[k], foot), to: at(path[k], lift), radius: pegRadius },
            { kind: 'sphere', centre: at(path[k], lift), radius: pegRadius },
          );
        }
        solids.push({ kind: 'rod', from: at(a, lift), to: at(b, lift), radius: pegRadius });
      }
    }
    return { zOffset: exportCarrierZOffset, solids };
  }

  solids.push({ kind: 'annulus', x: centre.x, y: centre.y, z0: centre.z - P / 2, depth: P, outer: A, inner: h, curveSegments: 48 });

  const bands: number[] = [];
  for (let i = 1; i < first.length; i++) {
    const d = Math.round((dist(centre, first[i]) + 0.2 * padRadius) * 1000) / 1000;
    if (!bands.some((b) => Math.abs(b - d) <= 1e-6)) bands.push(d);
  }
  bands.sort((a, b) => a - b);
  for (const d of bands) {
    solids.push({
      kind: 'annulus',
      x: centre.x,
      y: centre.y,
      z0: centre.z + bandZ - barSection / 2,
      depth: barSection,
      outer: d,
      inner: Math.max(d - barSection, 0),
      curveSegments: 96,
    });
  }

  for (const path of paths) {
    for (let k = 0; k + 1 < path.length; k++) {
      const from = path[k];
      const to = path[k + 1];
      const linkLength = dist(from, to);
      if (linkLength >= 1e-4) {
        const start = k === 0 ? (A + h) / 2 : 0;
        const length = Math.max(0, linkLength - start + barOverrun);
        if (length > 0) {
          const ux = (to.x - from.x) / linkLength;
          const uy = (to.y - from.y) / linkLength;
          const along = start + length / 2;
          solids.push({
            kind: 'box',
            centre: { x: from.x + ux * along, y: from.y + uy * along, z: from.z + bandZ },
            length,
            width: barSection,
            height: barSection,
            angle: Math.atan2(uy, ux),
          });
        }
      }
      solids.push({ kind: 'axialCylinder', centre: { ...to }, radius: padRadius, height: P });
      pin(to);
    }
  }
  return { zOffset: exportCarrierZOffset, solids };
}
