// The project file (.girx): its records, the writer used by Save and Save As, and its text form.

import type { Language } from '../core/textDictionary';
import type { EditorState } from './editorState';
import type { LoadedProject } from './projectLoad';
import { takeRelationSnapshot } from './savedRelations';
import {
  toStoredCoupling,
  toStoredRatio,
  toStoredSpeed,
  toStoredStage,
  type RelationSnapshot,
  type SavedRelationsPanel,
  type StoredGearFields,
  type StoredGearProfile,
  type StoredPlanetaryProfile,
} from './storedRecords';

export type { StoredGearProfile, StoredPlanetaryProfile, RelationSnapshot, SavedRelationsPanel };

export const projectFileExtension = 'girx';
export const projectFormatVersion = 1;
export const projectAppName = 'Girandel';

/** The `data` of a file: exactly what the editor puts in its state when it opens one. */
export type ProjectData = LoadedProject;

export interface ProjectFile {
  version: typeof projectFormatVersion;
  app: typeof projectAppName;
  /** ISO-8601 in UTC with milliseconds, e.g. 2026-12-14T09:30:49.123Z. */
  savedAt: string;
  data: ProjectData;
}

export const defaultProjectFileName = (lang: Language): string =>
  lang === 'en' ? 'Untitled.girx' : 'Sem título.girx';

// The records below are rebuilt key by key: the compact text of `data` is what the unsaved-changes
// test compares, so the same project must always give the same key order.

function storedGearFields(g: StoredGearFields): StoredGearFields {
  return {
    module: g.module,
    pressureDeg: g.pressureDeg,
    width: g.width,
    helixDeg: g.helixDeg,
    ringThickness: g.ringThickness,
    stageSpacing: g.stageSpacing,
    backlash: g.backlash,
    undercut: g.undercut,
    toothProfile: g.toothProfile,
    backlashPlanetsOnly: g.backlashPlanetsOnly,
  };
}

/** A file without a list of per-stage profiles is read without one; it stays out here too. */
export function orderedGearProfile(gear: StoredGearProfile): StoredGearProfile {
  const ordered = { ...storedGearFields(gear), sameForAllPlanetaries: gear.sameForAllPlanetaries };
  if (!Array.isArray(gear.planetaryProfiles)) return ordered as StoredGearProfile;
  return {
    ...ordered,
    planetaryProfiles: gear.planetaryProfiles.map((p) => ({ stageId: p.stageId, ...storedGearFields(p) })),
  };
}

export function orderedSnapshot(s: RelationSnapshot): RelationSnapshot {
  return {
    stages: s.stages.map(toStoredStage),
    speeds: s.speeds.map(toStoredSpeed),
    ratio: toStoredRatio(s.ratio),
    ratios: s.ratios.map(toStoredRatio),
    couplings: s.couplings.map(toStoredCoupling),
    gear: orderedGearProfile(s.gear),
  };
}

export function orderedPanel(panel: SavedRelationsPanel | null): SavedRelationsPanel | null {
  if (!panel) return null;
  return {
    title: panel.title,
    items: panel.items.map((item) => ({ id: item.id, label: item.label, snapshot: orderedSnapshot(item.snapshot) })),
  };
}

/** The project's `data` as the editor holds it now. */
export function buildProjectData(state: EditorState): ProjectData {
  const snapshot = takeRelationSnapshot(state);
  return {
    ...orderedSnapshot(snapshot),
    cameraProjection: state.preferences.cameraProjection,
    timeScale: state.timeScale,
    decimals: state.preferences.decimals,
    savedRelationsPanel: orderedPanel(state.savedRelations),
  };
}

export function buildProjectFile(state: EditorState, now: Date = new Date()): ProjectFile {
  return {
    version: projectFormatVersion,
    app: projectAppName,
    savedAt: now.toISOString(),
    data: buildProjectData(state),
  };
}

/**
 * The file's text: two spaces per level, letters beyond ASCII as they are, numbers in the shortest
 * form that reads back to the same double, no line break at the end.
 */
export function projectFileText(file: ProjectFile): string {
  return JSON.stringify(
    { version: file.version, app: file.app, savedAt: file.savedAt, data: orderedData(file.data) },
    null,
    2,
  );
}

export function orderedData(data: ProjectData): ProjectData {
  return {
    ...orderedSnapshot(data),
    cameraProjection: data.cameraProjection,
    timeScale: data.timeScale,
    decimals: data.decimals,
    savedRelationsPanel: orderedPanel(data.savedRelationsPanel),
  };
}

export function serializeProjectFile(
  state: EditorState,
  lang: Language,
  now: Date = new Date(),
): { json: string; filename: string } {
  return { json: projectFileText(buildProjectFile(state, now)), filename: defaultProjectFileName(lang) };
}
