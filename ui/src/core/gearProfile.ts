// Gear data records: shape the geometry of the view and the export, never the kinematics.
// Lengths in mm and angles in degrees, whatever unit is shown.

import {
  diametralPitchToModule,
  mmPerInch,
  moduleToDiametralPitch,
  type DimensionUnit,
  type GearPitchStandard,
} from './units';

export type ToothProfile = 'standard' | 'lowered';

export interface GearProfile {
  pressureAngleDeg: number;
  helixAngleDeg: number;
  gearWidth: number;
  moduleMm: number;
  ringThickness: number;
  /** The gap between a stage and the next one. */
  stageSpacing: number;
  backlash: number;
  backlashPlanetsOnly: boolean;
  undercut: boolean;
  toothProfile: ToothProfile;
}

/** One stage's gear data; `backlashPlanetsOnly` is always the train's single value. */
export interface PlanetaryGearProfile extends GearProfile {
  stageId: number;
}

export const defaultStageSpacing = 20;

export function defaultGearProfile(): GearProfile {
  return {
    pressureAngleDeg: 20,
    helixAngleDeg: 0,
    gearWidth: 10,
    moduleMm: 1,
    ringThickness: 5,
    stageSpacing: defaultStageSpacing,
    backlash: 0,
    backlashPlanetsOnly: false,
    undercut: true,
    toothProfile: 'standard',
  };
}

/** The limits of the clamps below; the gear-data page shows the same ones. */
export const gearProfileLimits = Object.freeze({
  pressureAngleDeg: Object.freeze({ min: 1, max: 50 }),
  helixAngleDeg: Object.freeze({ min: -70, max: 70 }),
  gearWidth: Object.freeze({ min: 1 }),
  moduleMm: Object.freeze({ min: 1 }),
  ringThickness: Object.freeze({ min: 1 }),
  stageSpacing: Object.freeze({ min: 1 }),
  /** Upper bound is the module; 1 while the module is not a finite number. */
  backlash: Object.freeze({ min: 0 }),
  /** The smallest length offered while lengths are shown in inches. */
  minLengthInch: 0.1,
});

const MIN_LENGTH_INCH_MM = gearProfileLimits.minLengthInch * mmPerInch;

export function normalizeToothProfile(value: unknown): ToothProfile {
  return value === 'lowered' ? 'lowered' : 'standard';
}

// NaN compares false both ways; every clamp below sends it to the lower bound instead of passing it on.
function clamp(value: number, min: number, max: number): number {
  if (Number.isNaN(value)) return min;
  return Math.min(max, Math.max(min, value));
}

export function clampBacklash(backlash: number, moduleMm: number): number {
  const max = Number.isFinite(moduleMm) ? Math.max(0, moduleMm) : 1;
  return clamp(backlash, 0, max);
}

/** Raised to `minMm`, and while lengths are shown in inches also to 0.1 in. */
export function clampLengthForUnit(valueMm: number, minMm: number, unit: DimensionUnit): number {
  const floor = unit === 'in' ? Math.max(minMm, MIN_LENGTH_INCH_MM) : minMm;
  return clamp(valueMm, floor, Number.POSITIVE_INFINITY);
}

/**
 * Under "module" a length of at least 1 mm; under "diametralPitch" the pitch is held between 0.1
 * (inches) or 0.001 (mm) and the pitch of a 1 mm module, so the module stays within 1 mm and
 * 254 mm or 1000 mm.
 */
export function clampModuleForStandard(
  moduleMm: number,
  unit: DimensionUnit,
  standard: GearPitchStandard,
): number {
  if (standard !== 'diametralPitch') return clampLengthForUnit(moduleMm, 1, unit);
  const pitch = moduleToDiametralPitch(moduleMm, unit);
  if (!Number.isFinite(pitch)) return 1;
  const lowest = unit === 'in' ? 0.1 : 0.001;
  const highest = moduleToDiametralPitch(1, unit);
  // The bounds give their modules exactly; a pitch within them leaves the module untouched, as a
  // round trip through 1 / x could move it by a unit in the last place.
  if (pitch >= highest) return 1;
  if (pitch <= lowest) {
    const module = diametralPitchToModule(lowest, unit);
    return Number.isFinite(module) ? module : 1;
  }
  return moduleMm;
}

/** A record whose fields may be missing or of any type, as they come from a form or another page. */
export type GearProfileInput = { readonly [K in keyof GearProfile]?: unknown };

const finiteOr = (value: unknown, fallback: number): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

/** Every field brought within its limits for the current unit and standard. */
export function normalizeGearProfile(
  profile: GearProfileInput | null | undefined,
  unit: DimensionUnit,
  standard: GearPitchStandard,
): GearProfile {
  const p: GearProfileInput = profile && typeof profile === 'object' ? profile : {};
  const own = (key: keyof GearProfile): unknown => (Object.hasOwn(p, key) ? p[key] : undefined);
  const moduleRaw = own('moduleMm');
  const moduleMm =
    typeof moduleRaw === 'number' && Number.isFinite(moduleRaw)
      ? clampModuleForStandard(moduleRaw, unit, standard)
      : 1;
  const limits = gearProfileLimits;
  const backlashRaw = own('backlash');
  return {
    pressureAngleDeg: clamp(
      finiteOr(own('pressureAngleDeg'), 20),
      limits.pressureAngleDeg.min,
      limits.pressureAngleDeg.max,
    ),
    helixAngleDeg: clamp(finiteOr(own('helixAngleDeg'), 0), limits.helixAngleDeg.min, limits.helixAngleDeg.max),
    gearWidth: clampLengthForUnit(finiteOr(own('gearWidth'), 10), 1, unit),
    moduleMm,
    ringThickness: clampLengthForUnit(finiteOr(own('ringThickness'), 5), 1, unit),
    stageSpacing: clampLengthForUnit(finiteOr(own('stageSpacing'), defaultStageSpacing), 1, unit),
    backlash:
      typeof backlashRaw === 'number' && Number.isFinite(backlashRaw) ? clampBacklash(backlashRaw, moduleMm) : 0,
    backlashPlanetsOnly: own('backlashPlanetsOnly') === true,
    undercut: own('undercut') === true,
    toothProfile: normalizeToothProfile(own('toothProfile')),
  };
}
