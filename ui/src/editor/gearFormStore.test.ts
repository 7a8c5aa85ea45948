import { describe, expect, it } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import { createManualTimers } from './clock';
import { createEditorStore } from './editorStore';
import { gearFormCopies } from './gearForm';
import { createGearFormStore } from './gearFormStore';

function makeStores() {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en'), timers: createManualTimers(0) });
  return { store, gearForm: createGearFormStore(store) };
}

describe('the gear form beside the editor store', () => {
  it('makes an apply of several typed fields one undo step', () => {
    const { store, gearForm } = makeStores();
    gearForm.typeShared('helixAngleDeg', '12');
    gearForm.typeShared('gearWidth', '15');
    expect(store.getState().editor.gear.shared.helixAngleDeg).toBe(0);
    gearForm.apply();
    expect(store.getState().editor.gear.shared).toMatchObject({ helixAngleDeg: 12, gearWidth: 15 });
    expect(gearForm.getState().dirty).toBe(false);
    store.undo();
    expect(store.getState().editor.gear.shared).toMatchObject({ helixAngleDeg: 0, gearWidth: 10 });
  });

  it('drops unapplied edits when told the live data was replaced, and keeps the dialog flag', () => {
    const { store, gearForm } = makeStores();
    gearForm.setDialogOpen(true);
    gearForm.typeShared('pressureAngleDeg', '30');
    store.loadExample('EX2');
    gearForm.resetToLive();
    const form = gearForm.getState();
    expect(form.dirty).toBe(false);
    expect(form.texts).toEqual({});
    expect(form.dialogOpen).toBe(true);
    expect(gearFormCopies(form, store.getState().editor).perStage.size).toBe(3);
  });
});
