// Putting a project read from a file into the editor state, in one change.

import type { CameraProjection } from '../core/preferences';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../core/train';
import { applyCorrections } from './corrections';
import { splitRatios, type EditorState } from './editorState';
import {
  gearStateFromStored,
  toStoredCoupling,
  toStoredRatio,
  toStoredSpeed,
  toStoredStage,
  type SavedRelationsPanel,
  type StoredGearProfile,
} from './storedRecords';

/** The `data` of a project file after the reader normalised it. */
export interface LoadedProject {
  stages: Stage[];
  speeds: KnownSpeed[];
  ratio: SpeedRatio;
  ratios: SpeedRatio[];
  couplings: Coupling[];
  gear: StoredGearProfile;
  cameraProjection: CameraProjection;
  timeScale: number;
  decimals: number;
  savedRelationsPanel: SavedRelationsPanel | null;
}

/**
 * The project replaces the train, its conditions, gear data, projection, time scale, decimals and
 * saved relations; hidden parts and the other preferences stay. Corrections run as for any load,
 * so a reader that applies `couplingsForStageCount` to its data gets back exactly what it read.
 */
export function applyLoadedProject(state: EditorState, project: LoadedProject, filePath: string | null): EditorState {
  const stages = project.stages.map(toStoredStage);
  return applyCorrections(null, {
    ...state,
    stages,
    speeds: project.speeds.map(toStoredSpeed),
    ...splitRatios(project.ratios.map(toStoredRatio)),
    couplings: project.couplings.map(toStoredCoupling),
    gear: gearStateFromStored(project.gear, stages),
    preferences: { ...state.preferences, cameraProjection: project.cameraProjection, decimals: project.decimals },
    timeScale: project.timeScale,
    savedRelations: project.savedRelationsPanel ? structuredClone(project.savedRelationsPanel) : null,
    relationEdit: null,
    panelExample: null,
    exampleConfigurationId: null,
    filePath,
    camera: { ...state.camera, zoom: 1, reset: state.camera.reset + 1 },
    fitOnNextProps: true,
  });
}
