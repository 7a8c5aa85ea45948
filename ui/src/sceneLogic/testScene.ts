// Tiny fixtures for the scene's tests: stages, couplings and the scene geometry they give.

import type { Coupling, Stage } from '../core/train';
import { buildSceneGeometry, type SceneGeometry } from './sceneModel';
import { resolveSceneGearSettings, type SceneGearProps, type StageGearProfileInput } from './sceneSettings';

export const stage = (id: number, solarZ: number | null, planetsZ: number[], annulusZ: number | null, planetCopies = 1): Stage => ({
  id,
  solarZ,
  planetsZ,
  annulusZ,
  planetCopies,
});

/** The default stage of a new project. */
export const basicStage = (id = 1, copies = 3) => stage(id, 24, [12], 48, copies);

export const couple = (a: string, b: string): Coupling => ({ a, b });

export function geometryOf(
  stages: Stage[],
  couplings: Coupling[] = [],
  props: SceneGearProps = {},
  profiles: StageGearProfileInput[] = [],
): SceneGeometry {
  return buildSceneGeometry({
    stages,
    topologyKey: 't',
    couplings,
    scene: resolveSceneGearSettings(props),
    profiles,
    phaseResetToken: 0,
  });
}
