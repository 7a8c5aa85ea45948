// What the page's frame and the auxiliary windows may ask of the main editor.

import type { Preferences } from '../core/preferences';
import type { GearProfileSettings } from '../core/gearProfileSettings';
import type { Language } from '../core/textDictionary';
import type { ExampleId } from './editorState';
import type { UndoRedoAvailability } from './undoHistory';
import type { RecordingHost } from '../video/exportVideo';
import type { VideoRequest } from '../video/videoRequest';

export type { VideoRequest };

export interface MainEditorHandle {
  /** Save As, without waiting for it. */
  savePlanetary(): void;
  /** Save: the current file again, else Save As; without waiting for it. */
  savePlanetaryCurrent(): void;
  /** Open: the file is chosen first, then the unsaved-changes question (Save As on "save"). */
  openLoadDialog(): void;
  /** False when the question was cancelled or a chosen save failed; true once the text was loaded (valid or not). */
  openProjectFromRawText(content: string, path: string | null): Promise<boolean>;
  /** True when the project may be left: asked only with unsaved changes, "save" saves (Save). */
  confirmAppCloseIfNeeded(): Promise<boolean>;
  /** The editor's own unsaved-changes question is open: the frame's shortcuts wait for its answer. */
  isUnsavedQuestionOpen(): boolean;
  undo(): void;
  redo(): void;
  /** Settled when the export is over, whatever its outcome. */
  exportSTL(): Promise<void>;
  exportDXF(): Promise<void>;
  exportVideo(request: VideoRequest): Promise<boolean>;
  fitCameraToScreen(): void;
  setFrontView(): void;
  addPlanetToStage(stageId: number): void;
  getStageIds(): number[];
  addPlanetary(): void;
  addSpeed(): void;
  addCoupling(): void;
  addSpeedRatio(): void;
  canAddPlanetToStage(stageId: number): boolean;
  canAddPlanet(): boolean;
  canAddPlanetary(): boolean;
  saveRelationsSnapshot(): void;
  /** The editor's own gear data dialog, with its gear data section expanded. */
  openGearProfileWindow(): void;
  resetWindowLayout(): void;
  getPreferences(): Preferences;
  applyPreferences(patch: unknown): void;
  getGearProfileSettings(): GearProfileSettings;
  applyGearProfileSettings(patch: unknown): void;
}

export interface MainEditorProps {
  lang?: Language;
  exampleToLoad?: ExampleId | null;
  /** With the id after an example loaded; with null at the first edit after it, after New project and after opening a project. */
  onExampleLoaded?: (id: string | null) => void;
  onStageIdsChange?: (ids: number[]) => void;
  onUndoRedoAvailabilityChange?: (availability: UndoRedoAvailability) => void;
  onGearProfileSettingsChange?: (settings: GearProfileSettings) => void;
  /** Each change after its first value starts a new project. */
  resetSignal?: number;
  /** The video's runner: records the view as the request says; true when the file was written, it never rejects. */
  recordVideo?: (request: VideoRequest, host: RecordingHost) => Promise<boolean>;
}
