// The request the editor builds from its train, its shared gear data, the hidden parts and the
// preference to export visible parts only.

import type { GearProfile } from '../core/gearProfile';
import {
  carrierVariableId,
  planetVariableId,
  ringVariableId,
  sunVariableId,
  type Coupling,
  type Stage,
  type VariableId,
} from '../core/train';
import { carrierPartKey, planetPartKey, ringPartKey, stagePartKey, sunPartKey } from '../geometry/partKeys';
import type { ExportGearProfile, ExportRequest } from './request';

export function exportGearProfileOf(profile: GearProfile): ExportGearProfile {
  return {
    module: profile.moduleMm,
    pressureDeg: profile.pressureAngleDeg,
    width: profile.gearWidth,
    helixDeg: profile.helixAngleDeg,
    ringThickness: profile.ringThickness,
    stageSpacing: profile.stageSpacing,
    backlash: profile.backlash,
    undercut: profile.undercut,
    backlashPlanetsOnly: profile.backlashPlanetsOnly,
  };
}

/** Members of every stage that is not hidden whose own part is not hidden, without repeats. */
export function visibleVariableIds(stages: readonly Stage[], hiddenParts: ReadonlySet<string>): VariableId[] {
  const out: VariableId[] = [];
  const seen = new Set<VariableId>();
  const add = (id: VariableId, key: string) => {
    if (hiddenParts.has(key) || seen.has(id)) return;
    seen.add(id);
    out.push(id);
  };
  for (const stage of stages) {
    const n = stage.id;
    if (hiddenParts.has(stagePartKey(n))) continue;
    if (stage.solarZ != null) add(sunVariableId(n), sunPartKey(n));
    if (stage.annulusZ != null) add(ringVariableId(n), ringPartKey(n));
    add(carrierVariableId(n), carrierPartKey(n));
    stage.planetsZ.forEach((_, k) => add(planetVariableId(n, k + 1), planetPartKey(n, k + 1)));
  }
  return out;
}

export interface EditorExportInput {
  stages: readonly Stage[];
  couplings: readonly Coupling[];
  /** The shared profile; per-stage profiles and the tooth depth are not exported. */
  gearProfile: GearProfile;
  hiddenParts: ReadonlySet<string>;
  exportVisibleOnly: boolean;
}

/** Copies of the stages and couplings, so an edit during the export cannot reach it. */
export function exportRequestOf(input: EditorExportInput): ExportRequest {
  const stages = input.stages.map((s) => ({ ...s, planetsZ: [...s.planetsZ] }));
  const request: ExportRequest = {
    stages,
    couplings: input.couplings.map((c) => ({ ...c })),
    gear: exportGearProfileOf(input.gearProfile),
  };
  if (input.exportVisibleOnly) request.visibleOmegaIds = visibleVariableIds(stages, input.hiddenParts);
  return request;
}
