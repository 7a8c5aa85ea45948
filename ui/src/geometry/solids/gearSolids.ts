// Extruded solids of gears, rims and rings in millimetres, standing on z = 0 and reaching +z.
import type { BufferGeometry } from 'three';
import { buildToothOutlinePairs, roundContourVertices, type ToothOutlinePairs } from '../outline/toothOutline';
import { limitBoreToRoot } from '../viewDimensions';
import {
  capOfRings,
  circleRing,
  emptySolidArrays,
  extrudeCap,
  geometryOfArrays,
  keeper,
  keptCaps,
  pairRing,
  type ExtrusionCap,
  type SolidArrays,
} from './extrusion';

/**
 * Steps along the depth are there so a helical twist bends the flanks smoothly; a few dozen
 * are plenty, and the side walls of a huge outline are held to this many points × steps.
 */
export const maxExtrudeSteps = 64;
export const sideWallPointBudget = 250_000;

const finiteOr = (v: number, fallback: number) => (Number.isFinite(v) ? v : fallback);

const geometryOf = geometryOfArrays;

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

// Outlines are kept for the last few distinct inputs, as the caps are.
const keptOutlines = keeper<ToothOutlinePairs>();

const outlineOf = (...args: Parameters<typeof buildToothOutlinePairs>): ToothOutlinePairs =>
  keptOutlines(args.map(String).join('|'), () => buildToothOutlinePairs(...args));

const pointCount = (outline: ToothOutlinePairs) => outline.xy.length / 2;

export interface GearSolid {
  geo: BufferGeometry;
  rp: number;
}

/** Where a solid goes after extruding: along z, then twisted about z. */
export interface SolidPlacement {
  zOffset?: number;
  twist?: { rate: number; centreZ: number };
}

/**
 * The twist `applyHelicalTwist` would give a solid, or none when it would leave it untouched.
 */
export function helicalTwistOf(
  helixAngle: number,
  depth: number,
  pitchRadius: number,
  centreZ = depth / 2,
): SolidPlacement['twist'] {
  if (!isTwisted(helixAngle)) return undefined;
  if (!Number.isFinite(depth) || depth <= 0 || !Number.isFinite(pitchRadius) || pitchRadius <= 0) return undefined;
  const rate = Math.tan(helixAngle) / pitchRadius;
  if (!Number.isFinite(rate)) return undefined;
  return { rate, centreZ: Number.isFinite(centreZ) ? centreZ : depth / 2 };
}

export interface GearSolidArrays {
  arrays: SolidArrays;
  rp: number;
}

export function gearSolidArrays(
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
  placement: SolidPlacement = {},
): GearSolidArrays {
  const outlineArgs = [teeth, module, pressureAngle, 1, 1.25, backlash, undercut, 1, 0.45, K] as const;
  const outline = outlineOf(...outlineArgs);
  if (pointCount(outline) < 3 || !Number.isFinite(depth) || depth <= 0) {
    return { arrays: emptySolidArrays(), rp: outline.pitchRadius };
  }
  // A bore at or past the root circle would leave the solid without material between hole
  // and tooth spaces.
  const bore = limitBoreToRoot(boreRadius, outline.rootRadius);
  const segments = curveResolution(curveSegments);
  const cap = keptCaps(['gear', ...outlineArgs, bore, segments].map(String).join('|'), () => gearCap(outline, bore, segments));
  const steps = extrudeSteps(depth, pointCount(outline), twisted);
  return { arrays: extrudeCap(cap, { depth, steps, ...placement }), rp: outline.pitchRadius };
}

// One ring of points per outline, so that the caps of one outline (a gear's and its rim
// recess's) share what their triangulation works out for it.
const outlineRings = new WeakMap<ToothOutlinePairs, Float64Array>();

/** A gear's cap: its outline, with a bore of `bore` (none when 0) cut into `2 · segments`. */
export function gearCap(outline: ToothOutlinePairs, bore: number, segments: number): ExtrusionCap {
  let ring = outlineRings.get(outline);
  if (!ring) {
    ring = pairRing(outline.xy);
    outlineRings.set(outline, ring);
  }
  return capOfRings(ring, bore > 0 ? [circleRing(bore, false, segments)] : []);
}

/** A ring's cap: a round of radius `outerRadius` about the outline of its internal teeth. */
export function ringCap(outline: ToothOutlinePairs, outerRadius: number): ExtrusionCap {
  const n = roundContourVertices(outerRadius);
  const outer = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    outer[2 * i] = outerRadius * Math.cos(a);
    outer[2 * i + 1] = outerRadius * Math.sin(a);
  }
  // Clockwise, as the cap takes it.
  return capOfRings(pairRing(outer, true), [pairRing(outline.xy, true)]);
}

export function buildGearGeometry(...args: Parameters<typeof gearSolidArrays>): GearSolid {
  const { arrays, rp } = gearSolidArrays(...args);
  return { geo: geometryOf(arrays), rp };
}

/** A flat ring between two radii, for the caps of the rim recess. */
export function annulusArrays(innerRadius: number, outerRadius: number, depth: number, placement: SolidPlacement = {}): SolidArrays {
  if (!Number.isFinite(outerRadius) || outerRadius <= 0 || !Number.isFinite(depth) || depth <= 0) {
    return emptySolidArrays();
  }
  const hole = Number.isFinite(innerRadius) && innerRadius > 0 && innerRadius < outerRadius;
  const cap = keptCaps(['annulus', outerRadius, hole ? innerRadius : 0].map(String).join('|'), () => annulusCap(outerRadius, hole ? innerRadius : 0));
  return extrudeCap(cap, { depth, steps: 1, ...placement });
}

/** A flat ring's cap, its circles cut into 128; no hole when `innerRadius` is 0. */
export const annulusCap = (outerRadius: number, innerRadius: number): ExtrusionCap =>
  capOfRings(circleRing(outerRadius, false, 64), innerRadius > 0 ? [circleRing(innerRadius, false, 64)] : []);

export const buildAnnulusGeometry = (innerRadius: number, outerRadius: number, depth: number): BufferGeometry =>
  geometryOf(annulusArrays(innerRadius, outerRadius, depth));

export interface RingSolid extends GearSolid {
  outerRadius: number;
}

export interface RingSolidArrays extends GearSolidArrays {
  outerRadius: number;
}

export function ringSolidArrays(
  teeth: number,
  module: number,
  pressureAngle: number,
  depth: number,
  backlash = 0,
  ringThickness = 5,
  wideTipFillets = false,
  K = 1,
  twisted = true,
  placement: (rp: number) => SolidPlacement = () => ({}),
): RingSolidArrays {
  const t = Math.max(0, finiteOr(ringThickness, 5));
  const b = Math.max(finiteOr(backlash, 0), -Math.max(0, t - 0.01));
  const outlineArgs = [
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
  ] as const;
  const outline = outlineOf(...outlineArgs);
  const k = Math.max(0, finiteOr(K, 1));
  const R = outline.pitchRadius + 1.25 * k * module + t;
  if (pointCount(outline) < 3 || !Number.isFinite(R) || !Number.isFinite(depth) || depth <= 0) {
    return { arrays: emptySolidArrays(), rp: outline.pitchRadius, outerRadius: Number.isFinite(R) ? R : 0 };
  }
  const n = roundContourVertices(R);
  const cap = keptCaps(['ring', ...outlineArgs, R].map(String).join('|'), () => ringCap(outline, R));
  const steps = extrudeSteps(depth, n + pointCount(outline), twisted);
  const arrays = extrudeCap(cap, { depth, steps, ...placement(outline.pitchRadius) });
  return { arrays, rp: outline.pitchRadius, outerRadius: R };
}

export function buildRingGearGeometry(...args: Parameters<typeof ringSolidArrays>): RingSolid {
  const { arrays, rp, outerRadius } = ringSolidArrays(...args);
  return { geo: geometryOf(arrays), rp, outerRadius };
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
