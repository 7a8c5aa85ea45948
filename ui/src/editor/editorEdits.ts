// Every change of the editor state as data, applied with its corrections in one pure step.

import { defaultGearProfile } from '../core/gearProfile';
import { applyGearProfileSettingsPatch } from '../core/gearProfileSettings';
import { applyPreferencesPatch, defaultPreferences, type Preferences } from '../core/preferences';
import { stageSpacingMinimums } from '../core/stageSpacing';
import type { Language } from '../core/textDictionary';
import { applyCorrections } from './corrections';
import {
  initialCamera,
  initialRatio,
  initialSpeeds,
  initialStages,
  type EditorState,
  type ExampleId,
} from './editorState';
import { configurationToLoad, isExampleId, loadExampleConfiguration } from './examples';
import {
  cancelRelationEdit,
  commitRename,
  commitTitleEdit,
  recallSavedRelation,
  removeSavedRelation,
  saveRelationsSnapshot,
  setRelationEditText,
  startRename,
  startTitleEdit,
} from './savedRelations';
import { applyTypedTimeScale, normalizeTimeScale, timeScaleFromSlider } from './timeScale';
import { applyTrainEdit, type TrainEdit } from './trainEdits';
import { restoreUndoSnapshot, type UndoSnapshot } from './undoHistory';

export type EditorEdit =
  | TrainEdit
  | { type: 'setTimeScale'; value: number }
  | { type: 'setTimeScaleFromSlider'; position: number }
  | { type: 'typeTimeScale'; text: string }
  | { type: 'setPartHidden'; key: string; hidden: boolean }
  | { type: 'showAllParts' }
  | { type: 'fitCameraToScreen' }
  | { type: 'setFrontView' }
  | { type: 'viewPropsHandedOver' }
  | { type: 'applyPreferences'; patch: unknown }
  | { type: 'applyGearProfileSettings'; patch: unknown }
  | { type: 'saveRelationsSnapshot'; lang: Language; id: string }
  | { type: 'recallSavedRelation'; id: string }
  | { type: 'startTitleEdit'; lang: Language }
  | { type: 'commitTitleEdit'; lang: Language }
  | { type: 'startRename'; id: string }
  | { type: 'commitRename' }
  | { type: 'setRelationEditText'; text: string }
  | { type: 'cancelRelationEdit' }
  | { type: 'removeSavedRelation'; id: string }
  | { type: 'loadExample'; id: ExampleId }
  | { type: 'loadExampleConfiguration'; example: ExampleId; configurationId: string }
  | { type: 'restoreUndoSnapshot'; snapshot: UndoSnapshot }
  | { type: 'newProject' }
  | { type: 'setFilePath'; path: string };

/** The editor as it starts: one stage, two known speeds, default gear data. */
export function initialEditorState(preferences: Preferences = defaultPreferences('pt')): EditorState {
  const stages = initialStages();
  return {
    stages,
    speeds: initialSpeeds(),
    ratio: initialRatio(),
    extraRatios: [],
    couplings: [],
    gear: {
      shared: defaultGearProfile(),
      sameForAllPlanetaries: true,
      perStage: new Map(stages.map((s) => [s.id, defaultGearProfile()] as const)),
    },
    preferences,
    hiddenParts: [],
    timeScale: 1,
    savedRelations: null,
    relationEdit: null,
    filePath: null,
    panelExample: null,
    exampleConfigurationId: null,
    camera: initialCamera(),
    fitOnNextProps: false,
  };
}

const clearExampleMarker = (state: EditorState): EditorState =>
  state.panelExample === null && state.exampleConfigurationId === null
    ? state
    : { ...state, panelExample: null, exampleConfigurationId: null };

/** A load replaces the train wholesale; its corrections run as from an empty train. */
const afterLoad = (state: EditorState): EditorState => applyCorrections(null, state);

const isTrainEdit = (edit: EditorEdit): edit is TrainEdit => trainEditTypes.has(edit.type);
const trainEditTypes = new Set<string>([
  'addPlanetary', 'removeStage', 'updateStage', 'setSunTeeth', 'setPlanetTeeth', 'setRingTeeth',
  'setPlanetCopies', 'removeSun', 'restoreSun', 'removeRing', 'restoreRing', 'addPlanetToStage',
  'removePlanet', 'addSpeed', 'setSpeedMember', 'setSpeedValue', 'removeSpeed', 'addCoupling',
  'setCouplingEnd', 'removeCoupling', 'addSpeedRatio', 'setRatioEnd', 'removeRatio',
]);

/**
 * The one entry for every change: the edit, then the corrections it calls for, so both are one
 * undo step. A refused edit returns `state` itself. Whatever changed the camera projection (the
 * preferences, the gear data page, undo and redo, a recalled relation, an opened project), the view
 * is asked to reset and fit its new camera.
 */
export function applyEditorEdit(state: EditorState, edit: EditorEdit): EditorState {
  return withProjectionRefit(state, applyEdit(state, edit));
}

/** `next`, asking the view to reset and fit its camera when the projection changed from `previous` (unless already asked). */
export function withProjectionRefit(previous: EditorState, next: EditorState): EditorState {
  if (next.preferences.cameraProjection === previous.preferences.cameraProjection || next.camera.reset !== previous.camera.reset) return next;
  return { ...next, camera: { ...next.camera, reset: next.camera.reset + 1, fit: next.camera.fit + 1 } };
}

function applyEdit(state: EditorState, edit: EditorEdit): EditorState {
  if (isTrainEdit(edit)) {
    const edited = applyTrainEdit(state, edit);
    if (edited === state) return state;
    return applyCorrections(state, clearExampleMarker(edited));
  }
  switch (edit.type) {
    case 'setTimeScale':
      return withTimeScale(state, normalizeTimeScale(edit.value));
    case 'setTimeScaleFromSlider':
      return withTimeScale(state, timeScaleFromSlider(edit.position));
    case 'typeTimeScale': {
      const t = applyTypedTimeScale(edit.text, state.timeScale);
      return t === null ? state : withTimeScale(state, t);
    }
    case 'setPartHidden': {
      const has = state.hiddenParts.includes(edit.key);
      if (has === edit.hidden) return state;
      const hiddenParts = edit.hidden
        ? [...state.hiddenParts, edit.key].sort()
        : state.hiddenParts.filter((k) => k !== edit.key);
      return { ...state, hiddenParts };
    }
    case 'showAllParts':
      return state.hiddenParts.length === 0 ? state : { ...state, hiddenParts: [] };
    case 'fitCameraToScreen':
      return { ...state, camera: { ...state.camera, fit: state.camera.fit + 1 } };
    case 'setFrontView':
      return { ...state, camera: { ...state.camera, frontView: state.camera.frontView + 1 } };
    case 'viewPropsHandedOver':
      return state.fitOnNextProps
        ? { ...state, fitOnNextProps: false, camera: { ...state.camera, fit: state.camera.fit + 1 } }
        : state;
    case 'applyPreferences': {
      const preferences = applyPreferencesPatch(state.preferences, edit.patch);
      const hiddenParts = preferences.showPartsTree ? state.hiddenParts : [];
      return applyCorrections(state, { ...state, preferences, hiddenParts });
    }
    case 'applyGearProfileSettings': {
      const { dimensionUnit: unit, gearPitchStandard: standard } = state.preferences;
      const minimums = stageSpacingMinimums(state.stages, state.couplings, unit);
      const result = applyGearProfileSettingsPatch(state.gear, edit.patch, { stages: state.stages, minimums, unit, standard });
      const preferences = result.cameraProjection
        ? { ...state.preferences, cameraProjection: result.cameraProjection }
        : state.preferences;
      return applyCorrections(state, { ...state, gear: result.state, preferences });
    }
    case 'saveRelationsSnapshot':
      return saveRelationsSnapshot(state, edit.lang, edit.id);
    case 'recallSavedRelation': {
      const item = state.savedRelations?.items.find((i) => i.id === edit.id);
      return item ? afterLoad(recallSavedRelation(state, item)) : state;
    }
    case 'startTitleEdit':
      return startTitleEdit(state, edit.lang);
    case 'commitTitleEdit':
      return commitTitleEdit(state, edit.lang);
    case 'startRename':
      return startRename(state, edit.id);
    case 'commitRename':
      return commitRename(state);
    case 'setRelationEditText':
      return setRelationEditText(state, edit.text);
    case 'cancelRelationEdit':
      return cancelRelationEdit(state);
    case 'removeSavedRelation':
      return removeSavedRelation(state, edit.id);
    case 'loadExample':
      if (!isExampleId(edit.id)) return state;
      return afterLoad(loadExampleConfiguration(state, edit.id, configurationToLoad(state, edit.id)));
    case 'loadExampleConfiguration':
      if (!isExampleId(edit.example)) return state;
      return afterLoad(loadExampleConfiguration(state, edit.example, edit.configurationId));
    case 'restoreUndoSnapshot':
      return applyCorrections(state, restoreUndoSnapshot(state, edit.snapshot));
    case 'newProject':
      return newProject(state);
    case 'setFilePath':
      return state.filePath === edit.path ? state : { ...state, filePath: edit.path };
  }
}

function withTimeScale(state: EditorState, timeScale: number): EditorState {
  return timeScale === state.timeScale ? state : { ...state, timeScale };
}

/**
 * New project: the initial train and gear data; time scale, decimals and other preferences stay.
 * Every part shows again, in this same step (the view, told of the new project, would show them
 * anyway, but as a step of its own that Undo could take back).
 */
function newProject(state: EditorState): EditorState {
  const fresh = initialEditorState(state.preferences);
  return afterLoad({
    ...fresh,
    preferences: { ...state.preferences, cameraProjection: 'orthographic' },
    hiddenParts: [],
    timeScale: state.timeScale,
    camera: {
      zoom: 1,
      reset: state.camera.reset + 1,
      fit: state.camera.fit + 1,
      frontView: state.camera.frontView,
    },
  });
}
