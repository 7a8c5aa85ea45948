// What the auxiliary windows need of the main page's editor, in one small interface, so the bus
// server and the openers do not reach into the editor's stores.

import { buildGearProfileSettings, type GearProfileSettings } from '../core/gearProfileSettings';
import type { Preferences } from '../core/preferences';
import type { ExampleId } from '../editor/editorState';
import type { EditorServices } from '../editor/components/editorContext';

export interface AuxEditorPort {
  getPreferences(): Preferences | null;
  applyPreferences(preferences: Preferences): void;
  /** The floating panels' default arrangement; a no-op while the editor has none. */
  resetWindowLayout(): void;
  getGearProfileSettings(): GearProfileSettings | null;
  applyGearProfileSettings(patch: Record<string, unknown>): void;
  /** Calls back with the new settings whenever the gear data, the stages or the units change. */
  onGearProfileSettingsChange(listener: (settings: GearProfileSettings) => void): () => void;
  /** The editor's own gear data dialog inside the page. */
  openGearProfileWindow(): void;
  /** Loads a built-in example at once, without asking about unsaved changes. */
  loadExample(id: ExampleId): void;
}

/** The port over the editor's stores. `resetWindowLayout` comes from the panel layout when it has one. */
export function editorAuxPort(services: EditorServices, resetWindowLayout: () => void = () => {}): AuxEditorPort {
  const { store, gearForm } = services;
  const settingsOf = () => {
    const { editor } = store.getState();
    return buildGearProfileSettings(editor.gear, editor.stages, editor.preferences);
  };
  return {
    getPreferences: () => store.getState().editor.preferences,
    applyPreferences: (preferences) => store.dispatch({ type: 'applyPreferences', patch: preferences }),
    resetWindowLayout,
    getGearProfileSettings: settingsOf,
    applyGearProfileSettings(patch) {
      store.dispatch({ type: 'applyGearProfileSettings', patch });
      gearForm.resetToLive();
    },
    onGearProfileSettingsChange(listener) {
      let last = store.getState().editor;
      return store.subscribe(() => {
        const { editor } = store.getState();
        if (editor.gear === last.gear && editor.stages === last.stages && editor.preferences === last.preferences) return;
        last = editor;
        listener(settingsOf());
      });
    },
    openGearProfileWindow: () => gearForm.setDialogOpen(true),
    loadExample(id) {
      store.loadExample(id);
      gearForm.resetToLive();
    },
  };
}
