// The gear, rim and ring solids as three.js's ExtrudeGeometry built them, kept frozen so the
// tests can hold the faster builder to the same surfaces. Test use only.
import {
  BufferGeometry,
  ExtrudeGeometry,
  Float32BufferAttribute,
  Path,
  Shape,
  Vector2,
} from 'three';
import type { OutlinePoint } from '../../outline/outlineSteps';
import { buildToothOutline, roundContourVertices } from '../../outline/toothOutline';
import { limitBoreToRoot, rimRecess } from '../../viewDimensions';
import type { PartSolidsRequest } from '../partSolids';

/**
 * Steps along the depth are there so a helical twist bends the flanks smoothly; a few dozen
 * are plenty, and the side walls of a huge outline are held to this many points × steps.
 */
export const maxExtrudeSteps = 64;
export const sideWallPointBudget = 250_000;

const finiteOr = (v: number, fallback: number) => (Number.isFinite(v) ? v : fallback);

const emptyGeometry = (): BufferGeometry => {
  const geo = new BufferGeometry();
  geo.setAttribute('position', new Float32BufferAttribute([], 3));
  return geo;
};

/** Whether `applyHelicalTwist` bends a solid at this helix angle. */
export const isTwisted = (helixAngle: number): boolean => Number.isFinite(helixAngle) && Math.abs(helixAngle) >= 1e-6;

/** A solid that is not twisted has straight side walls: one step along the depth draws the same. */
export function extrudeSteps(depth: number, contourPoints: number, twisted = true): number {
  if (!twisted) return 1;
  const wanted = Math.max(1, Math.round(depth * 0.5));
  const byBudget = Math.floor(sideWallPointBudget / Math.max(1, contourPoints));
  return Math.max(1, Math.min(wanted, maxExtrudeSteps, byBudget));
}

const curveResolution = (n: number) => Math.min(512, Math.max(1, Math.round(finiteOr(n, 10))));

const toVectors = (points: OutlinePoint[]) => points.map((q) => new Vector2(q.x, q.y));

// The extrusion's curve resolution decides how finely this circle is cut.
function circlePath(radius: number): Path {
  const path = new Path();
  path.absarc(0, 0, radius, 0, 2 * Math.PI, false);
  return path;
}

// The extrusion computes its vertex normals itself.
const extrude = (shape: Shape, depth: number, curveSegments: number, steps: number): BufferGeometry =>
  new ExtrudeGeometry(shape, { depth, bevelEnabled: false, curveSegments, steps });

export interface GearSolid {
  geo: BufferGeometry;
  rp: number;
}

export function buildGearGeometry(
  teeth: number,
  module: number,
  pressureAngle: number,
  depth: number,
  boreRadius = 0,
  backlash = 0,
  curveSegments = 10,
  undercut = false,
  K = 1,
  twisted = true,
): GearSolid {
  const outline = buildToothOutline(teeth, module, pressureAngle, 1, 1.25, backlash, undercut, 1, 0.45, K);
  if (outline.points.length < 3 || !Number.isFinite(depth) || depth <= 0) {
    return { geo: emptyGeometry(), rp: outline.pitchRadius };
  }
  const shape = new Shape(toVectors(outline.points));
  // A bore at or past the root circle would leave the solid without material between hole
  // and tooth spaces.
  const bore = limitBoreToRoot(boreRadius, outline.rootRadius);
  const segments = curveResolution(curveSegments);
  if (bore > 0) shape.holes.push(circlePath(bore));
  const steps = extrudeSteps(depth, outline.points.length, twisted);
  return { geo: extrude(shape, depth, segments, steps), rp: outline.pitchRadius };
}

/** A flat ring between two radii, for the caps of the rim recess. */
export function buildAnnulusGeometry(innerRadius: number, outerRadius: number, depth: number): BufferGeometry {
  if (!Number.isFinite(outerRadius) || outerRadius <= 0 || !Number.isFinite(depth) || depth <= 0) {
    return emptyGeometry();
  }
  const shape = new Shape();
  shape.absarc(0, 0, outerRadius, 0, 2 * Math.PI, false);
  if (Number.isFinite(innerRadius) && innerRadius > 0 && innerRadius < outerRadius) {
    shape.holes.push(circlePath(innerRadius));
  }
  return extrude(shape, depth, 64, 1);
}

export interface RingSolid extends GearSolid {
  outerRadius: number;
}

export function buildRingGearGeometry(
  teeth: number,
  module: number,
  pressureAngle: number,
  depth: number,
  backlash = 0,
  ringThickness = 5,
  wideTipFillets = false,
  K = 1,
  twisted = true,
): RingSolid {
  const t = Math.max(0, finiteOr(ringThickness, 5));
  const b = Math.max(finiteOr(backlash, 0), -Math.max(0, t - 0.01));
  const outline = buildToothOutline(
    teeth,
    module,
    pressureAngle,
    1.25,
    1,
    b,
    false,
    wideTipFillets ? 50 : 1,
    wideTipFillets ? 0.95 : 0.45,
    K,
  );
  const k = Math.max(0, finiteOr(K, 1));
  const R = outline.pitchRadius + 1.25 * k * module + t;
  if (outline.points.length < 3 || !Number.isFinite(R) || !Number.isFinite(depth) || depth <= 0) {
    return { geo: emptyGeometry(), rp: outline.pitchRadius, outerRadius: Number.isFinite(R) ? R : 0 };
  }
  const n = roundContourVertices(R);
  const outer: Vector2[] = [];
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    outer.push(new Vector2(R * Math.cos(a), R * Math.sin(a)));
  }
  const shape = new Shape(outer);
  shape.holes.push(new Path(toVectors(outline.points).reverse()));
  const steps = extrudeSteps(depth, n + outline.points.length, twisted);
  return { geo: extrude(shape, depth, 10, steps), rp: outline.pitchRadius, outerRadius: R };
}

/**
 * Twists a solid about z so that its flanks take the helix angle on the pitch cylinder; the
 * cross-section at `centreZ` keeps its place.
 */
export function applyHelicalTwist(
  geo: BufferGeometry,
  helixAngle: number,
  depth: number,
  pitchRadius: number,
  centreZ = depth / 2,
): BufferGeometry {
  if (!isTwisted(helixAngle)) return geo;
  if (!Number.isFinite(depth) || depth <= 0 || !Number.isFinite(pitchRadius) || pitchRadius <= 0) return geo;
  const pos = geo.getAttribute('position');
  if (!pos || pos.count === 0) return geo;
  const c = Number.isFinite(centreZ) ? centreZ : depth / 2;
  const rate = Math.tan(helixAngle) / pitchRadius;
  if (!Number.isFinite(rate)) return geo;
  for (let i = 0; i < pos.count; i++) {
    const x = pos.getX(i);
    const y = pos.getY(i);
    const a = (pos.getZ(i) - c) * rate;
    const cs = Math.cos(a);
    const sn = Math.sin(a);
    pos.setXY(i, x * cs - y * sn, x * sn + y * cs);
  }
  pos.needsUpdate = true;
  geo.computeVertexNormals();
  return geo;
}

// The solids of a gear and a ring part, composed as the scene's parts composed them.

export interface GearPartInputs {
  teeth: number;
  moduleMm: number;
  pressureAngleRad: number;
  extrudeDepth: number;
  boreMm: number;
  helixAngleRad: number;
  backlash: number;
  undercut: boolean;
  K: number;
  recess: { capDepthMm: number; innerEdgeMm: number; outerEdgeMm: number } | null;
  outerCapCurveSegments: number;
}

export function gearPartSolidsBefore(p: GearPartInputs): BufferGeometry[] {
  const rp = (p.teeth * p.moduleMm) / 2;
  const gear = (depth: number, bore: number, curve: number) =>
    buildGearGeometry(p.teeth, p.moduleMm, p.pressureAngleRad, depth, bore, p.backlash, curve, p.undercut, p.K, isTwisted(p.helixAngleRad)).geo;
  const twist = (geo: BufferGeometry) => applyHelicalTwist(geo, p.helixAngleRad, p.extrudeDepth, rp, p.extrudeDepth / 2);
  if (!p.recess) return [twist(gear(p.extrudeDepth, p.boreMm, 10))];
  const kappa = p.recess.capDepthMm;
  const base = twist(gear(p.extrudeDepth - kappa, p.boreMm, 10));
  const inner = buildAnnulusGeometry(p.boreMm, p.recess.innerEdgeMm, kappa);
  inner.translate(0, 0, p.extrudeDepth - kappa);
  const outer = gear(kappa, p.recess.outerEdgeMm, p.outerCapCurveSegments);
  outer.translate(0, 0, p.extrudeDepth - kappa);
  return [base, inner, twist(outer)];
}

export interface RingPartInputs {
  teeth: number;
  moduleMm: number;
  pressureAngleRad: number;
  extrudeDepth: number;
  backlash: number;
  ringThickness: number;
  wideTipFillets: boolean;
  K: number;
  helixAngleRad: number;
}

export function ringPartSolidBefore(p: RingPartInputs): RingSolid {
  const ring = buildRingGearGeometry(p.teeth, p.moduleMm, p.pressureAngleRad, p.extrudeDepth, p.backlash, p.ringThickness, p.wideTipFillets, p.K, isTwisted(p.helixAngleRad));
  applyHelicalTwist(ring.geo, p.helixAngleRad, p.extrudeDepth, ring.rp, p.extrudeDepth / 2);
  return ring;
}

/** A tube about z (and a carrier's flat ring, with its own curve resolution and place). */
export function flatRingBefore(innerRadius: number, outerRadius: number, depth: number, curveSegments: number, zOffset: number): BufferGeometry {
  const shape = new Shape();
  shape.absarc(0, 0, outerRadius, 0, 2 * Math.PI, false);
  if (innerRadius > 0 && innerRadius < outerRadius) {
    const hole = new Path();
    hole.absarc(0, 0, innerRadius, 0, 2 * Math.PI, true);
    shape.holes.push(hole);
  }
  const geo = new ExtrudeGeometry(shape, { depth, bevelEnabled: false, curveSegments, steps: 1 });
  geo.translate(0, 0, zOffset);
  return geo;
}

/** The solids of a part's request, as they were built. */
export function partSolidsBefore(r: PartSolidsRequest): { solids: BufferGeometry[]; outerRadius: number } {
  if (r.kind === 'ring') {
    const ring = ringPartSolidBefore(r);
    return { solids: [ring.geo], outerRadius: ring.outerRadius };
  }
  return { solids: gearPartSolidsBefore({ ...r, outerCapCurveSegments: rimRecess.outerCapCurveSegments }), outerRadius: 0 };
}
