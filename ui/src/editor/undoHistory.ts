// Undo and redo over whole snapshots of what a user would call the project's state.

import type { GearProfile } from '../core/gearProfile';
import type { CameraProjection } from '../core/preferences';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../core/train';
import type { EditorState, ExampleId } from './editorState';
import {
  ownProfile,
  toStoredCoupling,
  toStoredRatio,
  toStoredSpeed,
  toStoredStage,
  type SavedRelationsPanel,
} from './storedRecords';

export interface UndoSnapshot {
  stages: Stage[];
  speeds: KnownSpeed[];
  ratio: SpeedRatio;
  extraRatios: SpeedRatio[];
  couplings: Coupling[];
  hiddenParts: string[];
  gearModule: number;
  gearPressureDeg: number;
  gearWidth: number;
  gearHelixDeg: number;
  ringThickness: number;
  stageSpacing: number;
  backlash: number;
  undercut: boolean;
  toothProfile: GearProfile['toothProfile'];
  backlashPlanetsOnly: boolean;
  sameGearDataForAllPlanetaries: boolean;
  gearProfilesByStageId: Record<number, GearProfile>;
  cameraProjection: CameraProjection;
  timeScale: number;
  decimals: number;
  savedRelationsPanel: SavedRelationsPanel | null;
  panelExample: ExampleId | null;
}

export interface UndoRedoAvailability {
  canUndo: boolean;
  canRedo: boolean;
}

export interface UndoHistory {
  undoStack: readonly UndoSnapshot[];
  redoStack: readonly UndoSnapshot[];
  current: UndoSnapshot | null;
  currentText: string | null;
}

export const undoLimit = 150;

export const emptyHistory = (): UndoHistory => ({ undoStack: [], redoStack: [], current: null, currentText: null });

export const undoRedoAvailability = (h: UndoHistory): UndoRedoAvailability => ({
  canUndo: h.undoStack.length > 0,
  canRedo: h.redoStack.length > 0,
});

// Fixed key order, so that two equal profiles always give the same text.
const profileCopy = (p: GearProfile): GearProfile => ({
  pressureAngleDeg: p.pressureAngleDeg,
  helixAngleDeg: p.helixAngleDeg,
  gearWidth: p.gearWidth,
  moduleMm: p.moduleMm,
  ringThickness: p.ringThickness,
  stageSpacing: p.stageSpacing,
  backlash: p.backlash,
  backlashPlanetsOnly: p.backlashPlanetsOnly,
  undercut: p.undercut,
  toothProfile: p.toothProfile,
});

const clone = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

export function takeUndoSnapshot(state: EditorState): UndoSnapshot {
  const { shared } = state.gear;
  const byStage: Record<number, GearProfile> = {};
  if (state.gear.sameForAllPlanetaries) {
    for (const stage of state.stages) byStage[stage.id] = profileCopy(shared);
  } else {
    const ids = [...state.gear.perStage.keys()].sort((x, y) => x - y);
    for (const id of ids) byStage[id] = profileCopy(ownProfile(state.gear, id) ?? shared);
  }
  return {
    stages: state.stages.map(toStoredStage),
    speeds: state.speeds.map(toStoredSpeed),
    ratio: toStoredRatio(state.ratio),
    extraRatios: state.extraRatios.map(toStoredRatio),
    couplings: state.couplings.map(toStoredCoupling),
    hiddenParts: [...state.hiddenParts].sort(),
    gearModule: shared.moduleMm,
    gearPressureDeg: shared.pressureAngleDeg,
    gearWidth: shared.gearWidth,
    gearHelixDeg: shared.helixAngleDeg,
    ringThickness: shared.ringThickness,
    stageSpacing: shared.stageSpacing,
    backlash: shared.backlash,
    undercut: shared.undercut,
    toothProfile: shared.toothProfile,
    backlashPlanetsOnly: shared.backlashPlanetsOnly,
    sameGearDataForAllPlanetaries: state.gear.sameForAllPlanetaries,
    gearProfilesByStageId: byStage,
    cameraProjection: state.preferences.cameraProjection,
    timeScale: state.timeScale,
    decimals: state.preferences.decimals,
    savedRelationsPanel: state.savedRelations ? clone(state.savedRelations) : null,
    panelExample: state.panelExample,
  };
}

export const snapshotText = (snapshot: UndoSnapshot): string => JSON.stringify(snapshot);

/** Puts a snapshot back; the example's active configuration and any relation edit are forgotten. */
export function restoreUndoSnapshot(state: EditorState, snap: UndoSnapshot): EditorState {
  const shared: GearProfile = {
    pressureAngleDeg: snap.gearPressureDeg,
    helixAngleDeg: snap.gearHelixDeg,
    gearWidth: snap.gearWidth,
    moduleMm: snap.gearModule,
    ringThickness: snap.ringThickness,
    stageSpacing: snap.stageSpacing,
    backlash: snap.backlash,
    backlashPlanetsOnly: snap.backlashPlanetsOnly,
    undercut: snap.undercut,
    toothProfile: snap.toothProfile,
  };
  return {
    ...state,
    stages: clone(snap.stages),
    speeds: clone(snap.speeds),
    ratio: clone(snap.ratio),
    extraRatios: clone(snap.extraRatios),
    couplings: clone(snap.couplings),
    hiddenParts: [...snap.hiddenParts],
    gear: {
      shared,
      sameForAllPlanetaries: snap.sameGearDataForAllPlanetaries,
      perStage: new Map(Object.entries(snap.gearProfilesByStageId).map(([id, p]) => [Number(id), profileCopy(p)])),
    },
    preferences: { ...state.preferences, cameraProjection: snap.cameraProjection, decimals: snap.decimals },
    timeScale: snap.timeScale,
    savedRelations: snap.savedRelationsPanel ? clone(snap.savedRelationsPanel) : null,
    relationEdit: null,
    panelExample: snap.panelExample,
    exampleConfigurationId: null,
  };
}

const pushLimited = (stack: readonly UndoSnapshot[], entry: UndoSnapshot): UndoSnapshot[] => {
  const next = [...stack, entry];
  return next.length > undoLimit ? next.slice(next.length - undoLimit) : next;
};

/**
 * How a new state enters the history: `reset` after start, New project or opening a file empties
 * both stacks; `moved` right after undo or redo only takes it as current; `edit` pushes the
 * previous current snapshot unless nothing the snapshot holds changed. `reported` tells whether
 * availability must be announced.
 */
export function recordSnapshot(
  history: UndoHistory,
  snapshot: UndoSnapshot,
  rule: 'reset' | 'moved' | 'edit',
): { history: UndoHistory; reported: boolean } {
  const text = snapshotText(snapshot);
  if (rule === 'reset') return { history: { undoStack: [], redoStack: [], current: snapshot, currentText: text }, reported: true };
  if (rule === 'moved') return { history: { ...history, current: snapshot, currentText: text }, reported: true };
  if (text === history.currentText) return { history, reported: false };
  const undoStack = history.current ? pushLimited(history.undoStack, history.current) : history.undoStack;
  return { history: { undoStack, redoStack: [], current: snapshot, currentText: text }, reported: true };
}

/** Takes the step to go back to, or null when there is none; `fresh` stands for a missing current snapshot. */
export function undoStep(history: UndoHistory, fresh: UndoSnapshot): { history: UndoHistory; target: UndoSnapshot } | null {
  const target = history.undoStack[history.undoStack.length - 1];
  if (!target) return null;
  return {
    target,
    history: {
      undoStack: history.undoStack.slice(0, -1),
      redoStack: pushLimited(history.redoStack, history.current ?? fresh),
      current: target,
      currentText: snapshotText(target),
    },
  };
}

export function redoStep(history: UndoHistory, fresh: UndoSnapshot): { history: UndoHistory; target: UndoSnapshot } | null {
  const target = history.redoStack[history.redoStack.length - 1];
  if (!target) return null;
  return {
    target,
    history: {
      undoStack: pushLimited(history.undoStack, history.current ?? fresh),
      redoStack: history.redoStack.slice(0, -1),
      current: target,
      currentText: snapshotText(target),
    },
  };
}
