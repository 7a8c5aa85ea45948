// Where the frame opens the auxiliary windows (preferences, gear data, About, examples, save video),
// and the editor as the auxiliary windows see it, reached through the editor's handle.

import type { GearProfileSettings } from '../core/gearProfileSettings';
import type { ExampleId } from '../editor/editorState';
import type { MainEditorHandle } from '../editor/mainEditorHandle';
import type { AuxEditorPort } from './auxEditorPort';
import type { AuxiliaryKind } from './frameActions';
import type { MainAuxWindows } from './useMainAuxWindows';

export interface AuxiliaryContext {
  windows: MainAuxWindows;
  /** File → Save video: the save-video window, or the recording at once in web mode. */
  openSaveVideo(): Promise<void>;
}

export function openAuxiliary(kind: AuxiliaryKind, { windows, openSaveVideo }: AuxiliaryContext): void {
  const opened =
    kind === 'preferences'
      ? windows.openPreferences()
      : kind === 'gear-profile'
        ? windows.openGearProfile()
        : kind === 'about'
          ? windows.openAbout()
          : kind === 'examples'
            ? windows.openExamples()
            : openSaveVideo();
  opened.catch((error: unknown) => console.error(`Could not open the ${kind} window.`, error));
}

/** Listeners of the editor's gear settings, fed by the editor's change report. */
export interface GearSettingsFeed {
  report(settings: GearProfileSettings): void;
  subscribe(listener: (settings: GearProfileSettings) => void): () => void;
}

export function createGearSettingsFeed(): GearSettingsFeed {
  const listeners = new Set<(settings: GearProfileSettings) => void>();
  return {
    report: (settings) => {
      for (const listener of [...listeners]) listener(settings);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The auxiliary windows' view of the editor, through its handle once it is mounted. */
export function handleAuxPort(
  handle: () => MainEditorHandle | null,
  gearFeed: GearSettingsFeed,
  loadExample: (id: ExampleId) => void,
): AuxEditorPort {
  return {
    getPreferences: () => handle()?.getPreferences() ?? null,
    applyPreferences: (preferences) => handle()?.applyPreferences(preferences),
    resetWindowLayout: () => handle()?.resetWindowLayout(),
    getGearProfileSettings: () => handle()?.getGearProfileSettings() ?? null,
    applyGearProfileSettings: (patch) => handle()?.applyGearProfileSettings(patch),
    onGearProfileSettingsChange: (listener) => gearFeed.subscribe(listener),
    openGearProfileWindow: () => handle()?.openGearProfileWindow(),
    loadExample,
  };
}
