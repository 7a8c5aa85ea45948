// From the scene's inputs to what it draws: stage settings, interference flags, stacked and aligned
// layouts, the paths the connector builders read, the sun shaft sizes, connectors and assemblies.

import type { Coupling, Stage } from '../core/train';
import { coupledStageRotations, type CarrierPaths, type RingPath, type SunPath } from '../geometry/connectors';
import { planSceneConnectors, type SceneConnectors } from './sceneConnectors';
import {
  interferenceFlags,
  resolveStageViewSettings,
  sceneRestartKey,
  stageProfileEntry,
  type InterferenceFlags,
  type SceneGearSettings,
  type StageGearProfileInput,
  type StageViewSettings,
} from './sceneSettings';
import { planStageAssembly, type SceneVelocities, type StageAssemblyPlan } from './stageAssemblyPlan';
import { buildCarrierPaths, buildStageLayout, rotateStageLayout, stageBaseZ, type StageLayout } from '../geometry/layout/stageLayout';
import { sizeSunShafts, type SunShaftSizing } from '../geometry/layout/sunShafts';
import type { HiddenParts } from './visibility';
import { viewUnitsPerMm } from '../geometry/viewDimensions';

export interface SceneGeometryInput {
  stages: readonly Stage[];
  topologyKey: string;
  couplings: readonly Coupling[];
  scene: SceneGearSettings;
  profiles: readonly StageGearProfileInput[] | null | undefined;
  phaseResetToken: unknown;
}

export interface SceneGeometry {
  settings: StageViewSettings[];
  settingsById: Map<number, StageViewSettings>;
  flags: InterferenceFlags;
  restartKey: string;
  stageZ: number[];
  stageZById: Map<number, number>;
  /** Turned by their alignment angles. */
  layouts: Map<number, StageLayout>;
  rotations: Map<number, number>;
  carrierPaths: CarrierPaths[];
  ringPaths: RingPath[];
  sunPaths: SunPath[];
  thicknessByStage: Map<number, number>;
  shafts: SunShaftSizing;
  /** Scene-wide view gear and ring thickness. */
  gearThickness: number;
  ringThickness: number;
}

export function buildSceneGeometry(input: SceneGeometryInput): SceneGeometry {
  const { stages, couplings, scene } = input;
  const settings = stages.map((s) => resolveStageViewSettings(s.id, scene, stageProfileEntry(input.profiles, s.id)));
  const settingsById = new Map(settings.map((s) => [s.stageId, s]));
  const flags = interferenceFlags(stages, settingsById);
  const restartKey = sceneRestartKey(input.phaseResetToken, couplings, settings, flags.flagged);
  const stageZ = stageBaseZ(settings.map((s) => ({ thickness: s.gearVisualThickness, gap: s.stageGapVisual })));
  const stageZById = new Map(stages.map((s, i) => [s.id, stageZ[i]]));

  const unturned = new Map<number, StageLayout>();
  stages.forEach((stage, i) => {
    unturned.set(stage.id, buildStageLayout(stage, stageZ[i], input.topologyKey, settings[i].moduleMm));
  });
  // The turns are worked out on the unturned layouts; each one already carries the turns of the
  // stages below it, so a chain of coupled stages lines up from the first to the last.
  const rotations = coupledStageRotations({ couplings, carrierPaths: buildCarrierPaths(stages, unturned, stageZ) });
  const layouts = new Map<number, StageLayout>();
  for (const [id, layout] of unturned) {
    const angle = rotations.get(id);
    layouts.set(id, angle === undefined ? layout : rotateStageLayout(layout, angle));
  }
  const carrierPaths = buildCarrierPaths(stages, layouts, stageZ);
  const ringPaths: RingPath[] = [];
  const sunPaths: SunPath[] = [];
  stages.forEach((stage, i) => {
    const layout = layouts.get(stage.id);
    const ring = layout?.items.find((it) => it.kind === 'ring');
    if (ring) ringPaths.push({ stageId: stage.id, pitchRadius: ring.r, annulusZ: stage.annulusZ, z: stageZ[i] });
    if (layout?.items.some((it) => it.kind === 'sun')) sunPaths.push({ stageId: stage.id, z: stageZ[i] });
  });
  const thicknessByStage = new Map(settings.map((s) => [s.stageId, s.gearVisualThickness]));
  const gearThickness = viewUnitsPerMm * scene.gearWidth;
  const shafts = sizeSunShafts({
    couplings,
    suns: stages
      .filter((s) => sunPaths.some((p) => p.stageId === s.id))
      .map((s) => {
        const sun = layouts.get(s.id)?.items.find((it) => it.kind === 'sun');
        const st = settingsById.get(s.id) as StageViewSettings;
        return {
          stageId: s.id,
          z: stageZById.get(s.id) as number,
          teeth: s.solarZ,
          pitchRadius: sun?.r ?? 0,
          thickness: st.gearVisualThickness,
          K: st.interferenceK,
        };
      }),
    carrierPaths,
    stageZ: stageZById,
    thicknessByStage,
    defaultThickness: gearThickness,
  });
  return {
    settings,
    settingsById,
    flags,
    restartKey,
    stageZ,
    stageZById,
    layouts,
    rotations,
    carrierPaths,
    ringPaths,
    sunPaths,
    thicknessByStage,
    shafts,
    gearThickness,
    ringThickness: viewUnitsPerMm * scene.ringThickness,
  };
}

export function sceneConnectorsOf(
  geometry: SceneGeometry,
  stages: readonly Stage[],
  couplings: readonly Coupling[],
  hidden: HiddenParts,
): SceneConnectors {
  return planSceneConnectors({
    couplings,
    stages,
    layouts: geometry.layouts,
    carrierPaths: geometry.carrierPaths,
    ringPaths: geometry.ringPaths,
    sunPaths: geometry.sunPaths,
    gearThickness: geometry.gearThickness,
    ringThickness: geometry.ringThickness,
    thicknessByStage: geometry.thicknessByStage,
    shafts: geometry.shafts,
    hidden,
  });
}

export interface SceneMotion {
  velocities: SceneVelocities;
  timeScale: number;
  hidden: HiddenParts;
  visibilityResetToken: unknown;
}

export function sceneAssemblies(
  geometry: SceneGeometry,
  stages: readonly Stage[],
  connectors: SceneConnectors,
  motion: SceneMotion,
): StageAssemblyPlan[] {
  const out: StageAssemblyPlan[] = [];
  for (const stage of stages) {
    const layout = geometry.layouts.get(stage.id);
    const settings = geometry.settingsById.get(stage.id);
    if (!layout || !settings) continue;
    out.push(
      planStageAssembly({
        stage,
        layout,
        settings,
        carrierPaths: geometry.carrierPaths.find((c) => c.stageId === stage.id),
        velocities: motion.velocities,
        timeScale: motion.timeScale,
        flagged: geometry.flags.flagged,
        ringFlagged: geometry.flags.ringFlagged,
        hidden: motion.hidden,
        shafts: geometry.shafts,
        pinsOnly: connectors.pinsOnlyStages.has(stage.id),
        frontBridgePairs: connectors.frontBridgePairs.get(stage.id) ?? [],
        sceneRestartKey: geometry.restartKey,
        visibilityResetToken: motion.visibilityResetToken,
      }),
    );
  }
  return out;
}
