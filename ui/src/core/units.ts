// Length units and gear-size standards. Lengths are held in millimetres; these only show and read them.

export type DimensionUnit = 'mm' | 'in';
export type GearPitchStandard = 'module' | 'diametralPitch';

export const mmPerInch = 25.4;

export const isDimensionUnit = (value: unknown): value is DimensionUnit => value === 'mm' || value === 'in';

export const isGearPitchStandard = (value: unknown): value is GearPitchStandard =>
  value === 'module' || value === 'diametralPitch';

export function mmToUnit(valueMm: number, unit: DimensionUnit): number {
  return Number.isFinite(valueMm) && unit === 'in' ? valueMm / mmPerInch : valueMm;
}

export function unitToMm(value: number, unit: DimensionUnit): number {
  return Number.isFinite(value) && unit === 'in' ? value * mmPerInch : value;
}

const MAX_ROUNDING_DECIMALS = 10;

/**
 * Nearest multiple of 10^-decimals, halves towards +infinity; the epsilon tips ties that the double
 * value holds just below the half (1.005 gives 1.01 at two decimals).
 */
export function roundToDecimals(value: number, decimals = 6): number {
  if (!Number.isFinite(value)) return value;
  const digits = Number.isNaN(decimals)
    ? 6
    : Math.min(MAX_ROUNDING_DECIMALS, Math.max(0, Math.round(decimals)));
  const f = 10 ** digits;
  const scaled = (value + Number.EPSILON) * f;
  // Past this size the value has no digits left to round, and scaling could overflow.
  if (!Number.isFinite(scaled) || Math.abs(scaled) >= 2 ** 52) return value;
  return Math.round(scaled) / f + 0;
}

export function mmToUnitRounded(valueMm: number, unit: DimensionUnit, decimals = 6): number {
  return roundToDecimals(mmToUnit(valueMm, unit), decimals);
}

export interface UnitInputSteps {
  mmStep?: number;
  inchStep?: number;
}

export function unitInputStep(unit: DimensionUnit, steps: UnitInputSteps = {}): number {
  return unit === 'in' ? (steps.inchStep ?? 0.001) : (steps.mmStep ?? 1);
}

/** Teeth per unit of the length unit; NaN for a module that is not a positive finite number. */
export function moduleToDiametralPitch(moduleMm: number, unit: DimensionUnit): number {
  if (!Number.isFinite(moduleMm) || moduleMm <= 0) return Number.NaN;
  const pitch = 1 / mmToUnit(moduleMm, unit);
  return Number.isFinite(pitch) && pitch > 0 ? pitch : Number.NaN;
}

export function diametralPitchToModule(pitch: number, unit: DimensionUnit): number {
  if (!Number.isFinite(pitch) || pitch <= 0) return Number.NaN;
  return unitToMm(1 / pitch, unit);
}

/** The gear size as shown: the module in the length unit, or the diametral pitch. */
export function sizeParameterFromModule(
  moduleMm: number,
  unit: DimensionUnit,
  standard: GearPitchStandard,
  decimals = 6,
): number {
  return standard === 'module'
    ? mmToUnitRounded(moduleMm, unit, decimals)
    : roundToDecimals(moduleToDiametralPitch(moduleMm, unit), decimals);
}

/** The module in mm for a typed gear size. */
export function moduleFromSizeParameter(value: number, unit: DimensionUnit, standard: GearPitchStandard): number {
  return standard === 'module' ? unitToMm(value, unit) : diametralPitchToModule(value, unit);
}
