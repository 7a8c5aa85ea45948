// Fixed sizes of the 3D view and the sizing rules for bores, shafts and root circles.
// Lengths are view units (1.2 per millimetre of gear data) unless a name says otherwise.

export type GearAppearance = 'solid' | 'metallic';

/** The gear data of one stage as the 3D parts read it. */
export interface ViewGearSettings {
  moduleMm: number;
  pressureAngleRad: number;
  /** Gear width in millimetres. */
  extrudeDepth: number;
  /** Millimetres, already limited to 0 .. π·module. */
  backlash: number;
  undercut: boolean;
  /** Tooth depth factor: 1 standard, 0.8 lowered. */
  interferenceK: number;
  /** Millimetres beyond the ring's dedendum. */
  ringThickness: number;
  appearance: GearAppearance;
}

export const defaultViewGearSettings = (): ViewGearSettings => ({
  moduleMm: 1,
  pressureAngleRad: (20 * Math.PI) / 180,
  extrudeDepth: 10,
  backlash: 0,
  undercut: true,
  interferenceK: 1,
  ringThickness: 5,
  appearance: 'solid',
});

export const viewUnitsPerMm = 1.2;

export const shaftBaseRadius = 3;
export const shaftWall = 2.5;
export const shaftOuterRadius = shaftBaseRadius + shaftWall;
export const shaftClearance = 0.5;
export const sunShaftLength = 10;
export const sunFrontShaftLength = 7;
export const coupledShaftFactor = 0.5;
// Carrier plates keep this thickness whatever the gear width.
export const plateThickness = 1.2 * 10 * 0.6;
export const carrierZOffset = -0.6 * plateThickness;
export const pegRadius = 0.8 * shaftBaseRadius;
export const padRadius = 1.35 * shaftBaseRadius;
export const minCarrierRadius = Math.max(2.6 * shaftBaseRadius, 1.35 * shaftBaseRadius * 1.1);
export const markerRadius = 0.75;
export const markerLift = 0.2;
export const markerRingGap = 0.12;
/** Turns every gear and shaft so that tooth 0 at phase 0 points along +x. */
export const baseTurn = -Math.PI / 2;

/** The front-face recess of large gears. */
export const rimRecess = {
  minTeeth: 20,
  innerEdgeFactor: 1.2,
  outerEdgeFactor: 0.8,
  depthFactor: 0.18,
  minDepth: 0.6,
  maxDepth: 2.4,
  minWidthMm: 0.35,
  liningSegments: 192,
  outerCapCurveSegments: 96,
} as const;

/**
 * Share of the root circle a bore may take. A bore at or past the root circle leaves no
 * material between hole and tooth spaces and breaks the solid, so a wall of a tenth of the
 * root radius always stays.
 */
export const boreRootShare = 0.9;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Whole |teeth|, or null when the count is not a finite number. */
const wholeTeeth = (teeth: number | null | undefined): number | null =>
  typeof teeth === 'number' && Number.isFinite(teeth) ? Math.round(Math.abs(teeth)) : null;

/** Bore of a gear: 3 from 12 teeth up, smaller for small gears so some wall stays. */
export function boreRadius(teeth: number | null | undefined): number {
  const n = typeof teeth === 'number' && Number.isFinite(teeth) ? Math.round(teeth) : 0;
  if (n >= 1 && n <= 11) return (shaftBaseRadius * clamp(n, 6, 11)) / 11;
  return shaftBaseRadius;
}

export interface ShaftRadii {
  inner: number;
  outer: number;
}

export function defaultSunShaftRadii(sunTeeth: number | null | undefined): ShaftRadii {
  const inner = boreRadius(sunTeeth);
  return { inner, outer: inner + shaftWall };
}

const positiveRadius = (r: number) => Number.isFinite(r) && r > 0;
const teethForRoot = (teeth: number | null | undefined) => Math.max(1, wholeTeeth(teeth) ?? 1);

/** Root circle of an external gear; `factor` is the dedendum in modules (1.25·K from the scene). */
export function externalRootRadius(
  teeth: number | null | undefined,
  viewPitchRadius: number,
  factor = 1.25,
): number {
  if (!positiveRadius(viewPitchRadius)) return 0;
  const f = Number.isFinite(factor) ? Math.max(0, factor) : 1.25;
  return viewPitchRadius * Math.max(0, 1 - (2 * f) / teethForRoot(teeth));
}

/** Root circle of a ring (beyond its pitch circle). */
export function ringRootRadius(teeth: number | null | undefined, viewPitchRadius: number, K = 1): number {
  if (!positiveRadius(viewPitchRadius)) return 0;
  const k = Number.isFinite(K) ? Math.max(0, K) : 1;
  return viewPitchRadius * (1 + (2 * 1.25 * k) / teethForRoot(teeth));
}

/**
 * Holds a bore inside the gear's root circle (same unit for both), leaving the wall of
 * `boreRootShare`. Without a root circle there is no room for a bore at all.
 */
export function limitBoreToRoot(bore: number, rootRadius: number): number {
  if (!Number.isFinite(bore) || bore <= 0) return 0;
  if (!positiveRadius(rootRadius)) return 0;
  return Math.min(bore, boreRootShare * rootRadius);
}

/**
 * Tooth count used to draw a gear: its own count when it has one, else the one its layout
 * radius implies; never below `minimum`.
 */
export function effectiveTeeth(
  teeth: number | null | undefined,
  viewRadius: number,
  module: number,
  minimum: number,
): number {
  const min = Number.isFinite(minimum) ? Math.max(0, Math.round(minimum)) : 0;
  const own = wholeTeeth(teeth);
  if (own !== null && own > 0) return Math.max(min, own);
  if (!positiveRadius(viewRadius) || !positiveRadius(module)) return min;
  const fromRadius = Math.round(viewRadius / (0.6 * module));
  return Math.max(min, Number.isFinite(fromRadius) ? fromRadius : 0);
}
