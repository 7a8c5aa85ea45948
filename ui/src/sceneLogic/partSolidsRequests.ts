// What the scene's gear and ring parts ask of the solids builder, from the parts' own inputs.
import { rimRecessOf, viewScale } from '../geometry/gearPartSizes';
import type { GearSolidsRequest, PartSolidsRequest, RingSolidsRequest } from '../geometry/solids/partSolids';
import type { ViewGearSettings } from '../geometry/viewDimensions';
import type { SceneGeometry } from './sceneModel';
import type { StageAssemblyPlan } from './stageAssemblyPlan';

/** A gear part's default view thickness, relative to the extrusion depth. */
export const defaultPartThickness = 1.2;

export interface GearSolidsInput {
  teeth: number;
  rVisual: number;
  thickness?: number;
  holeRadius?: number;
  helixAngleRad?: number;
  backlashOverride?: number;
  rimInnerReferenceShaftOuterRadius?: number;
  applyTrochoidFillet?: boolean;
}

export function gearSolidsRequest(settings: ViewGearSettings, g: GearSolidsInput): GearSolidsRequest {
  const { moduleMm, pressureAngleRad, extrudeDepth, interferenceK: K } = settings;
  const holeRadius = g.holeRadius ?? 0;
  const O = viewScale(g.teeth, moduleMm, g.rVisual);
  const recess = rimRecessOf({
    teeth: g.teeth,
    rVisual: g.rVisual,
    moduleMm,
    extrudeDepth,
    thickness: g.thickness ?? defaultPartThickness,
    holeRadius,
    rimInnerReferenceShaftOuterRadius: g.rimInnerReferenceShaftOuterRadius ?? 5.5,
  });
  return {
    kind: 'gear',
    teeth: g.teeth,
    moduleMm,
    pressureAngleRad,
    extrudeDepth,
    boreMm: holeRadius > 0 ? holeRadius / O : 0,
    helixAngleRad: g.helixAngleRad ?? 0,
    backlash: g.backlashOverride ?? settings.backlash,
    undercut: g.applyTrochoidFillet ?? false,
    K,
    recess: recess ? { capDepthMm: recess.capDepthMm, innerEdgeMm: recess.innerEdgeMm, outerEdgeMm: recess.outerEdgeMm } : null,
  };
}

export interface RingSolidsInput {
  teeth: number;
  helixAngleRad?: number;
  backlashOverride?: number;
  applyTrochoidFillet?: boolean;
}

export function ringSolidsRequest(settings: ViewGearSettings, g: RingSolidsInput): RingSolidsRequest {
  return {
    kind: 'ring',
    teeth: g.teeth,
    moduleMm: settings.moduleMm,
    pressureAngleRad: settings.pressureAngleRad,
    extrudeDepth: settings.extrudeDepth,
    backlash: g.backlashOverride ?? settings.backlash,
    ringThickness: settings.ringThickness,
    wideTipFillets: g.applyTrochoidFillet ?? false,
    K: settings.interferenceK,
    helixAngleRad: g.helixAngleRad ?? 0,
  };
}

/** Every gear and ring solid a scene asks for, part by part, as its stage assemblies draw them. */
export function sceneSolidsRequests(geometry: SceneGeometry, plans: readonly StageAssemblyPlan[]): PartSolidsRequest[] {
  return plans.flatMap((plan) => {
    const settings = geometry.settingsById.get(plan.stageId)?.gear;
    if (!settings) return [];
    return plan.gears.map((g) =>
      g.kind === 'ring'
        ? ringSolidsRequest(settings, { teeth: g.teeth, helixAngleRad: g.helixAngleRad, backlashOverride: g.backlash, applyTrochoidFillet: g.applyTrochoidFillet })
        : gearSolidsRequest(settings, {
            teeth: g.teeth,
            rVisual: g.r,
            holeRadius: g.holeRadius,
            helixAngleRad: g.helixAngleRad,
            backlashOverride: g.backlash,
            rimInnerReferenceShaftOuterRadius: g.rimInnerReferenceShaftOuterRadius,
            applyTrochoidFillet: g.applyTrochoidFillet,
          }),
    );
  });
}
