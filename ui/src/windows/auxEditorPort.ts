// What the auxiliary windows need of the main page's editor, in one small interface, so the bus
// server and the openers reach the editor only through its handle.

import type { GearProfileSettings } from '../core/gearProfileSettings';
import type { Preferences } from '../core/preferences';
import type { ExampleId } from '../editor/editorState';
import type { MainEditorHandle } from '../editor/mainEditorHandle';

export interface AuxEditorPort {
  getPreferences(): Preferences | null;
  applyPreferences(preferences: Preferences): void;
  /** The editor windows' default arrangement. */
  resetWindowLayout(): void;
  getGearProfileSettings(): GearProfileSettings | null;
  applyGearProfileSettings(patch: Record<string, unknown>): void;
  /** The editor's own gear data dialog inside the page. */
  openGearProfileWindow(): void;
  /** Loads a built-in example at once, without asking about unsaved changes. */
  loadExample(id: ExampleId): void;
}

/** The port over the editor's handle, or nothing before the editor has mounted. */
export function handleAuxPort(handle: () => MainEditorHandle | null, loadExample: (id: ExampleId) => void): AuxEditorPort {
  return {
    getPreferences: () => handle()?.getPreferences() ?? null,
    applyPreferences: (preferences) => handle()?.applyPreferences(preferences),
    resetWindowLayout: () => handle()?.resetWindowLayout(),
    getGearProfileSettings: () => handle()?.getGearProfileSettings() ?? null,
    applyGearProfileSettings: (patch) => handle()?.applyGearProfileSettings(patch),
    openGearProfileWindow: () => handle()?.openGearProfileWindow(),
    loadExample,
  };
}
