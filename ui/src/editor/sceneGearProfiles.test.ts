import { describe, expect, it } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import { createManualTimers } from './clock';
import { createEditorStore } from './editorStore';
import { createSceneGearProfilesSelector } from './sceneGearProfiles';

function typedCount() {
  const timers = createManualTimers(1000);
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en'), timers });
  const select = createSceneGearProfilesSelector();
  const field = store.createNumberField((text) => store.dispatch({ type: 'setRingTeeth', stageId: 1, text }));
  return { store, timers, select, field };
}

describe('the view\'s gear data per stage', () => {
  it('stays the same list while a typed count waits for the view, and after the view has it', () => {
    const { store, timers, select, field } = typedCount();
    const before = select(store.getState());
    field.keyDown({ key: '9' });
    field.change('90');
    field.blur();
    // Committed, but the view's train waits for the typing delay.
    expect(store.getState().editor.stages[0].annulusZ).toBe(90);
    expect(store.getState().scene.stages[0].annulusZ).not.toBe(90);
    expect(select(store.getState())).toBe(before);
    timers.advance(500);
    expect(store.getState().scene.stages[0].annulusZ).toBe(90);
    expect(select(store.getState())).toBe(before);
  });

  it('follows the gear data at once, and the view\'s stages when they come', () => {
    const { store, select } = typedCount();
    const before = select(store.getState());
    store.dispatch({ type: 'applyGearProfileSettings', patch: { moduleMm: 2.5 } });
    const wider = select(store.getState());
    expect(wider).not.toBe(before);
    expect(wider.map((p) => p.moduleMm)).toEqual([2.5]);
    store.dispatch({ type: 'addPlanetary' });
    expect(select(store.getState()).map((p) => p.stageId)).toEqual([1, 2]);
  });
});
