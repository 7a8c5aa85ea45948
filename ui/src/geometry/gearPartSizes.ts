// Sizes the gear, ring and marker parts derive from their props: the front-face recess of large
// gears, where the tooth marker sits and how far the helix has turned the front face.

import { markerRadius, markerRingGap, ringRootRadius, rimRecess } from './viewDimensions';

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export interface RimRecessInput {
  teeth: number;
  rVisual: number;
  moduleMm: number;
  /** Gear width, millimetres. */
  extrudeDepth: number;
  /** View units per millimetre along z (1.2). */
  thickness: number;
  holeRadius: number;
  rimInnerReferenceShaftOuterRadius: number;
}

export interface RimRecess {
  /** Depth of the recess, view units. */
  capDepth: number;
  /** The same depth in millimetres of the unscaled solid. */
  capDepthMm: number;
  innerEdgeMm: number;
  outerEdgeMm: number;
  boreMm: number;
  /** Radius of the recess's outer wall, view units. */
  outerWallRadius: number;
}

/** Millimetre-to-view scale of a gear drawn at `rVisual`. */
export function viewScale(teeth: number, moduleMm: number, rVisual: number): number {
  return rVisual / Math.max(1e-5, (teeth * moduleMm) / 2);
}

/** The front-face recess between shaft and teeth; null where the gear is too small for one. */
export function rimRecessOf(input: RimRecessInput): RimRecess | null {
  const { teeth, rVisual, moduleMm, extrudeDepth, thickness, holeRadius, rimInnerReferenceShaftOuterRadius } = input;
  if (![teeth, rVisual, moduleMm, extrudeDepth, thickness].every(Number.isFinite)) return null;
  if (!(thickness > 0) || Math.round(teeth) < rimRecess.minTeeth) return null;
  const O = viewScale(teeth, moduleMm, rVisual);
  const boreMm = holeRadius > 0 ? holeRadius / O : 0;
  if (!(boreMm > 0)) return null;
  const H = thickness * extrudeDepth;
  const capDepth = clamp(rimRecess.depthFactor * H, rimRecess.minDepth, rimRecess.maxDepth);
  const capDepthMm = capDepth / thickness;
  const innerEdgeMm = (rimRecess.innerEdgeFactor * rimInnerReferenceShaftOuterRadius) / O;
  const outerEdgeMm = (rimRecess.outerEdgeFactor * rVisual) / O;
  if (!(innerEdgeMm > boreMm) || !(outerEdgeMm > innerEdgeMm)) return null;
  if (outerEdgeMm - innerEdgeMm < rimRecess.minWidthMm) return null;
  if (!(capDepthMm > 1e-4 && capDepthMm < extrudeDepth - 1e-4)) return null;
  return { capDepth, capDepthMm, innerEdgeMm, outerEdgeMm, boreMm, outerWallRadius: rimRecess.outerEdgeFactor * rVisual };
}

/**
 * How far the helical twist has turned the front face against the middle of the width. The helix
 * is tested by its size: a left hand turns just as far as a right one.
 */
export function frontFaceTwist(teeth: number, moduleMm: number, extrudeDepth: number, helixAngleRad: number): number {
  const z = Number.isFinite(teeth) ? Math.round(teeth) : 0;
  if (!(z > 0) || !Number.isFinite(helixAngleRad) || Math.abs(helixAngleRad) < 1e-6) return 0;
  const rp = (z * moduleMm) / 2;
  if (!(rp > 1e-6)) return 0;
  const twist = ((extrudeDepth / 2) * Math.tan(helixAngleRad)) / rp;
  return Number.isFinite(twist) ? twist : 0;
}

/** Distance of the marker from the gear's centre: on the teeth, or in a ring's body past a space. */
export function markerDistance(filled: boolean, teeth: number, r: number, K: number): number {
  if (filled) return 0.9 * r;
  const rho = ringRootRadius(teeth, r, K) + markerRadius + markerRingGap;
  return Number.isFinite(rho) && rho > 0 ? rho : 1.05 * r;
}
