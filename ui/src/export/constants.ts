// Sizes of the exported solids, in export units (module 1.2: a tooth adds 0.6 to a pitch radius).

export const exportModule = 1.2;
export const shaftBaseRadius = 3;
export const shaftWall = 2.5;
export const shaftOuterRadius = shaftBaseRadius + shaftWall;
export const shaftClearance = 0.5;
export const sunShaftLength = 10;
export const sunFrontShaftLength = 7;
export const coupledShaftFactor = 0.5;
export const pegRadius = 0.8 * 3;
export const padRadius = 1.35 * 3;
export const minCarrierRadius = Math.max(2.6 * 3, 1.1 * padRadius);
/** The carrier plate keeps the default width's share; it does not follow the gear width. */
export const exportPlateThickness = 0.6 * 10;
export const exportCarrierZOffset = -0.6 * exportPlateThickness;
export const latheSegments = 64;
export const alignEps = 0.001;

/** Gear data used when a value is missing or not finite (millimetres and degrees). */
export const exportGearDefaults = Object.freeze({
  module: 1,
  width: 10,
  ringThickness: 5,
  stageSpacing: 20,
  pressureDeg: 20,
  helixDeg: 0,
  backlash: 0,
});

export const exportMaterialColour = 0x999999;
