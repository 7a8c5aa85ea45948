// A train's scene as the 3D view plans it: its geometry, connectors and stage assemblies. Test use only.
import { buildGearProfileSettings } from '../../core/gearProfileSettings';
import { createEditorStore } from '../../editor/editorStore';
import type { exampleIds } from '../../editor/examples';
import { buildSceneGeometry, sceneAssemblies, sceneConnectorsOf, type SceneGeometry } from '../../sceneLogic/sceneModel';
import type { SceneConnectors } from '../../sceneLogic/sceneConnectors';
import { resolveSceneGearSettings } from '../../sceneLogic/sceneSettings';
import type { StageAssemblyPlan } from '../../sceneLogic/stageAssemblyPlan';

export interface TrainScene {
  geometry: SceneGeometry;
  connectors: SceneConnectors;
  plans: StageAssemblyPlan[];
}

/** `train`: "default" for a new project's, or an example id. */
export function trainScene(train: string): TrainScene {
  const store = createEditorStore({ lang: 'en' });
  if (train !== 'default') store.loadExample(train as (typeof exampleIds)[number]);
  const { editor, scene } = store.getState();
  const shared = editor.gear.shared;
  const sceneSettings = resolveSceneGearSettings({
    gearModule: shared.moduleMm,
    gearPressureDeg: shared.pressureAngleDeg,
    gearHelixDeg: shared.helixAngleDeg,
    gearWidth: shared.gearWidth,
    ringThickness: shared.ringThickness,
    stageGapZ: shared.stageSpacing,
    backlash: shared.backlash,
    undercut: shared.undercut,
    toothProfile: shared.toothProfile,
  });
  const profiles = buildGearProfileSettings(editor.gear, editor.stages, editor.preferences).planetaryGearProfiles;
  const geometry = buildSceneGeometry({
    stages: scene.stages,
    topologyKey: scene.topologyKey,
    couplings: editor.couplings,
    scene: sceneSettings,
    profiles,
    phaseResetToken: 0,
  });
  const hidden = new Set<string>();
  const connectors = sceneConnectorsOf(geometry, scene.stages, editor.couplings, hidden);
  const plans = sceneAssemblies(geometry, scene.stages, connectors, { velocities: scene.velocities, timeScale: scene.timeScale, hidden, visibilityResetToken: 0 });
  store.dispose();
  return { geometry, connectors, plans };
}
