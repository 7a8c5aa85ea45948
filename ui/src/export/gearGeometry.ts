// Extruded gear and ring solids from the export's tooth outline.

import { BufferGeometry, ExtrudeGeometry, Path, Shape, Vector2 } from 'three';
import { cleanOutline, defaultPressureAngle, exportToothOutline, type Point2 } from './toothOutline';

export interface ExportGearGeometry {
  geo: BufferGeometry;
  rp: number;
}

/** Steps along the depth of an extruded gear or ring: every 2 units, or as given. */
const extrudeOptions = (depth: number, steps?: number) => ({
  depth,
  bevelEnabled: false,
  curveSegments: 10,
  steps: steps ?? Math.max(1, Math.round(depth / 2)),
});

/**
 * A closed polygon without a repeated end point: an arc drawn to 2π ends a hair away from its
 * start, which leaves a sliver edge that becomes degenerate triangles once the gear is placed.
 */
export function circlePoints(radius: number, sides: number): Vector2[] {
  const out: Vector2[] = [];
  for (let i = 0; i < sides; i++) {
    const a = (i * 2 * Math.PI) / sides;
    out.push(new Vector2(radius * Math.cos(a), radius * Math.sin(a)));
  }
  return out;
}

const toVectors = (points: readonly Point2[]) => points.map((p) => new Vector2(p.x, p.y));

export function buildExportGearGeometry(
  teeth: number,
  module: number,
  pressureAngle: number = defaultPressureAngle,
  depth: number,
  boreRadius = 0,
  backlash = 0,
  undercut = true,
  steps?: number,
): ExportGearGeometry {
  const outline = exportToothOutline(teeth, module, pressureAngle, backlash, undercut);
  const shape = new Shape(toVectors(cleanOutline(outline.points)));
  if (boreRadius > 0) {
    shape.holes.push(new Path(circlePoints(boreRadius, 20).reverse()));
  }
  const geo = new ExtrudeGeometry(shape, extrudeOptions(depth, steps));
  return { geo, rp: outline.pitchRadius };
}

/** A disc with the external gear's outline cut out, so the tooth spaces take the teeth's shape. */
export function buildExportRingGeometry(
  teeth: number,
  module: number,
  pressureAngle: number = defaultPressureAngle,
  depth: number,
  backlash = 0,
  undercut = true,
  ringThickness = 5,
  steps?: number,
): ExportGearGeometry {
  const t = Math.max(0, Number.isFinite(ringThickness) ? ringThickness : 0);
  const lash = Math.max(-Math.max(0, t - 0.01), backlash);
  const outline = exportToothOutline(teeth, module, pressureAngle, lash, undercut);
  const radius = outline.pitchRadius + module + t;
  const shape = new Shape(circlePoints(radius, 128));
  shape.holes.push(new Path(toVectors(cleanOutline(outline.points).reverse())));
  const geo = new ExtrudeGeometry(shape, extrudeOptions(depth, steps));
  return { geo, rp: outline.pitchRadius };
}

/** Turns each vertex about z in proportion to its height from mid-face, making the teeth helical. */
export function applyExportTwist(geo: BufferGeometry, helixAngle: number, depth: number, pitchRadius: number): void {
  if (!Number.isFinite(helixAngle) || Math.abs(helixAngle) < 1e-6) return;
  if (!(depth > 0) || !(pitchRadius > 0)) return;
  const perUnit = Math.tan(helixAngle) / pitchRadius;
  const position = geo.getAttribute('position');
  for (let i = 0; i < position.count; i++) {
    const x = position.getX(i);
    const y = position.getY(i);
    const z = position.getZ(i);
    const a = (z - depth / 2) * perUnit;
    const c = Math.cos(a);
    const s = Math.sin(a);
    position.setXY(i, x * c - y * s, x * s + y * c);
  }
  position.needsUpdate = true;
  geo.computeVertexNormals();
}
