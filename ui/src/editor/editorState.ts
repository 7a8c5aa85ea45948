// The editor's whole state as one plain record; every edit maps one such record to the next.

import type { GearProfileState } from '../core/gearProfileSettings';
import type { Preferences } from '../core/preferences';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../core/train';
import type { SavedRelationsPanel } from './storedRecords';

export type ExampleId = 'EX1' | 'EX2' | 'EX3' | 'EX4';

/** The shared profile, the "same data" flag and the per-stage profiles by stage id. */
export type GearState = GearProfileState;

/** Title edit or rename of a saved relation in progress, with its edited text. */
export type RelationEdit =
  | { kind: 'title'; text: string }
  | { kind: 'rename'; id: string; text: string };

export interface CameraRequests {
  zoom: number;
  /** Counters: each raise asks the view once. */
  reset: number;
  fit: number;
  frontView: number;
}

export interface EditorState {
  stages: readonly Stage[];
  speeds: readonly KnownSpeed[];
  /** The main ratio; the list of ratios is always `ratio` followed by `extraRatios`. */
  ratio: SpeedRatio;
  extraRatios: readonly SpeedRatio[];
  couplings: readonly Coupling[];
  gear: GearState;
  preferences: Preferences;
  /** Part keys hidden in the view, sorted and without repeats. */
  hiddenParts: readonly string[];
  timeScale: number;
  savedRelations: SavedRelationsPanel | null;
  relationEdit: RelationEdit | null;
  filePath: string | null;
  panelExample: ExampleId | null;
  exampleConfigurationId: string | null;
  camera: CameraRequests;
  /** True after a load: the view fits the train once it receives the new props. */
  fitOnNextProps: boolean;
}

export const initialStages = (): Stage[] => [
  { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 },
];
export const initialSpeeds = (): KnownSpeed[] => [
  { var: 'omega_s1', value: 10 },
  { var: 'omega_a1', value: -2 },
];
export const initialRatio = (): SpeedRatio => ({ entrada: 'omega_s1', saida: 'omega_a1' });

export const initialCamera = (): CameraRequests => ({ zoom: 1, reset: 0, fit: 0, frontView: 0 });

/** The list of ratios as shown and solved: the main one first. */
export const ratioList = (state: Pick<EditorState, 'ratio' | 'extraRatios'>): SpeedRatio[] => [
  state.ratio,
  ...state.extraRatios,
];

/** Splits a ratio list back into the main ratio and the extra ones; an empty list gives an empty ratio. */
export function splitRatios(list: readonly SpeedRatio[]): Pick<EditorState, 'ratio' | 'extraRatios'> {
  const [first, ...rest] = list;
  return { ratio: first ? { ...first } : {}, extraRatios: rest.map((r) => ({ ...r })) };
}

export const copyStage = (stage: Stage): Stage => ({ ...stage, planetsZ: [...stage.planetsZ] });
