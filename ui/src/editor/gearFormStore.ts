// The gear data form's state beside the editor store: the section and the dialog show the same
// copies, and every apply reaches the editor as one `applyGearProfileSettings` edit.

import type { EditorStore } from './editorStore';
import {
  applySharedGearForm,
  applyStageGearForm,
  initialGearForm,
  leaveField,
  resetGearForm,
  resetGearFormToLive,
  setPlanetsOnly,
  setSameForAll,
  toggleGearButton,
  typeSharedField,
  typeStageField,
  type GearFormState,
  type GearFormStep,
  type GearNumberKey,
} from './gearForm';

export interface GearFormStore {
  getState(): GearFormState;
  subscribe(listener: () => void): () => void;
  typeShared(key: GearNumberKey, text: string): void;
  typeStage(stageId: number, key: GearNumberKey, text: string): void;
  leave(textKey: string): void;
  setPlanetsOnly(flag: boolean): void;
  /** Apply: the shared form or the stage table, whichever is shown. */
  apply(): void;
  toggle(which: 'toothProfile' | 'undercut', stageId?: number): void;
  setSameForAll(on: boolean): void;
  reset(): void;
  /** After undo, redo, a load or a new project: the unapplied edits are dropped. */
  resetToLive(): void;
  setDialogOpen(open: boolean): void;
}

export function createGearFormStore(editor: EditorStore): GearFormStore {
  let form = initialGearForm();
  const listeners = new Set<() => void>();
  const set = (next: GearFormState) => {
    if (next === form) return;
    form = next;
    for (const listener of [...listeners]) listener();
  };
  const live = () => editor.getState().editor;
  const run = (step: GearFormStep) => {
    // The form changes first, so that listeners of the edit read the applied copies.
    set(step.form);
    if (step.patch) editor.dispatch({ type: 'applyGearProfileSettings', patch: step.patch });
  };
  return {
    getState: () => form,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    typeShared: (key, text) => set(typeSharedField(form, live(), key, text)),
    typeStage: (stageId, key, text) => set(typeStageField(form, live(), stageId, key, text)),
    leave: (textKey) => set(leaveField(form, textKey)),
    setPlanetsOnly: (flag) => set(setPlanetsOnly(form, live(), flag)),
    apply() {
      const state = live();
      run(state.gear.sameForAllPlanetaries ? applySharedGearForm(form, state) : applyStageGearForm(form, state));
    },
    toggle: (which, stageId) => run(toggleGearButton(form, live(), which, stageId)),
    setSameForAll: (on) => run(setSameForAll(form, live(), on)),
    reset: () => run(resetGearForm(form, live())),
    resetToLive: () => set(resetGearFormToLive(form)),
    setDialogOpen: (open) => set(form.dialogOpen === open ? form : { ...form, dialogOpen: open }),
  };
}
