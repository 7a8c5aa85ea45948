// What the editor hands to the export, and the gear data turned into export units.

import type { Coupling, Stage, VariableId } from '../core/train';
import { exportGearDefaults, exportModule } from './constants';

/** The editor's shared gear data, millimetres and degrees. */
export interface ExportGearProfile {
  module: number;
  pressureDeg: number;
  width: number;
  helixDeg: number;
  ringThickness: number;
  stageSpacing: number;
  backlash: number;
  undercut: boolean;
  backlashPlanetsOnly: boolean;
}

export interface ExportRequest {
  stages: readonly Stage[];
  couplings: readonly Coupling[];
  gear: Partial<ExportGearProfile>;
  /** Present only while the user exports visible parts only. */
  visibleOmegaIds?: readonly VariableId[];
}

export interface ExportDimensions {
  /** Millimetres per export unit. */
  k: number;
  width: number;
  ringThickness: number;
  spacing: number;
  pressureAngle: number;
  helixAngle: number;
  backlash: number;
  undercut: boolean;
  backlashPlanetsOnly: boolean;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const rad = (deg: number) => (deg * Math.PI) / 180;

export function exportDimensions(gear: Partial<ExportGearProfile> | null | undefined): ExportDimensions {
  const g = gear ?? {};
  const module = finite(g.module) && g.module > 0 ? g.module : exportGearDefaults.module;
  const k = module / exportModule;
  const backlash = (finite(g.backlash) ? Math.max(0, g.backlash) : exportGearDefaults.backlash) / k;
  return {
    k,
    width: (finite(g.width) && g.width > 0 ? g.width : exportGearDefaults.width) / k,
    ringThickness: (finite(g.ringThickness) ? Math.max(0, g.ringThickness) : exportGearDefaults.ringThickness) / k,
    spacing: (finite(g.stageSpacing) ? Math.max(0, g.stageSpacing) : exportGearDefaults.stageSpacing) / k,
    pressureAngle: rad(finite(g.pressureDeg) ? g.pressureDeg : exportGearDefaults.pressureDeg),
    helixAngle: rad(finite(g.helixDeg) ? g.helixDeg : exportGearDefaults.helixDeg),
    backlash: Math.min(exportModule * Math.PI, Math.max(0, backlash)),
    undercut: g.undercut !== false,
    backlashPlanetsOnly: g.backlashPlanetsOnly === true,
  };
}
