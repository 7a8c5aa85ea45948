import { describe, expect, it, vi } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import { createManualTimers } from './clock';
import { createEditorStore } from './editorStore';
import { initialEditorState } from './editorEdits';

function makeStore() {
  const timers = createManualTimers(1000);
  const events = { availability: vi.fn(), example: vi.fn(), stageIds: vi.fn() };
  const store = createEditorStore({
    lang: 'en',
    preferences: defaultPreferences('en'),
    timers,
    random: () => 0.5,
    onUndoRedoAvailabilityChange: events.availability,
    onExampleLoaded: events.example,
    onStageIdsChange: events.stageIds,
  });
  return { store, timers, events };
}
const sun = (s: ReturnType<typeof makeStore>['store']) => s.getState().editor.stages[0].solarZ;

describe('undo and redo', () => {
  it('keep at most 150 steps', () => {
    const { store } = makeStore();
    for (let i = 0; i < 151; i++) store.dispatch({ type: 'setSunTeeth', stageId: 1, text: String(100 + i) });
    let undone = 0;
    while (store.getState().availability.canUndo) {
      store.undo();
      undone++;
    }
    expect(undone).toBe(150);
    expect(sun(store)).toBe(100);
  });

  it('lose the redo steps at a new edit and bring back an edit with its corrections', () => {
    const { store } = makeStore();
    store.dispatch({ type: 'setPlanetCopies', stageId: 1, text: '8' });
    store.dispatch({ type: 'setPlanetTeeth', stageId: 1, index: 0, text: '40' });
    const capped = store.getState().editor.stages[0].planetCopies!;
    expect(capped).toBeLessThan(8);
    store.undo();
    expect(store.getState().editor.stages[0]).toMatchObject({ planetsZ: [20], planetCopies: 8 });
    store.redo();
    expect(store.getState().editor.stages[0]).toMatchObject({ planetsZ: [40], planetCopies: capped });
    store.undo();
    store.dispatch({ type: 'setSunTeeth', stageId: 1, text: '41' });
    expect(store.getState().availability).toEqual({ canUndo: true, canRedo: false });
  });

  it('make a step of the time scale and hidden parts but not of the language or the camera', () => {
    const { store, events } = makeStore();
    const calls = events.availability.mock.calls.length;
    store.setLanguage('pt');
    store.dispatch({ type: 'fitCameraToScreen' });
    store.dispatch({ type: 'applyPreferences', patch: { gearAppearance: 'solid' } });
    expect(store.getState().availability.canUndo).toBe(false);
    expect(events.availability.mock.calls.length).toBe(calls);
    store.dispatch({ type: 'setTimeScaleFromSlider', position: 3 });
    store.dispatch({ type: 'setPartHidden', key: 'sun-1', hidden: true });
    store.undo();
    store.undo();
    expect([store.getState().editor.timeScale, store.getState().editor.hiddenParts]).toEqual([1, []]);
  });

  it('bring the example panel back without its active configuration', () => {
    const { store, events } = makeStore();
    store.loadExample('EX1');
    expect(events.example).toHaveBeenLastCalledWith('EX1');
    store.dispatch({ type: 'setSunTeeth', stageId: 1, text: '30' });
    expect(events.example).toHaveBeenLastCalledWith(null);
    store.undo();
    expect([store.getState().editor.panelExample, store.getState().editor.exampleConfigurationId]).toEqual(['EX1', null]);
    store.loadExample('EX9');
    expect(events.example).toHaveBeenLastCalledWith('EX9');
  });

  it('start again after a project replaces the state', () => {
    const { store } = makeStore();
    store.dispatch({ type: 'addPlanetary' });
    store.replaceState(initialEditorState(defaultPreferences('en')));
    expect(store.getState().availability).toEqual({ canUndo: false, canRedo: false });
  });
});

describe('stored preferences', () => {
  it('are handed over at the start and after every change of their values, undo included, and not otherwise', () => {
    const told: string[] = [];
    const store = createEditorStore({
      lang: 'en',
      preferences: defaultPreferences('en'),
      timers: createManualTimers(1000),
      onPreferencesChange: (p) => told.push(`${p.cameraProjection}/${p.gearAppearance}`),
    });
    store.dispatch({ type: 'setSunTeeth', stageId: 1, text: '30' });
    store.dispatch({ type: 'applyPreferences', patch: { gearAppearance: 'metallic' } });
    store.dispatch({ type: 'applyPreferences', patch: { gearAppearance: 'solid' } });
    store.dispatch({ type: 'applyPreferences', patch: { gearAppearance: 'solid' } });
    store.dispatch({ type: 'applyPreferences', patch: { cameraProjection: 'perspective' } });
    store.undo();
    expect(told).toEqual([
      'orthographic/metallic',
      'orthographic/solid',
      'perspective/solid',
      'orthographic/solid',
    ]);
  });
});

describe('new project', () => {
  it('brings the initial train back with every part shown and a fresh history, keeping the time scale', () => {
    const { store } = makeStore();
    store.dispatch({ type: 'addPlanetary' });
    store.dispatch({ type: 'setTimeScaleFromSlider', position: 3 });
    store.dispatch({ type: 'setPartHidden', key: 'sun-1', hidden: true });
    const timeScale = store.getState().editor.timeScale;
    expect(store.getState().newProjects).toBe(0);
    store.dispatch({ type: 'newProject' });
    const { editor, availability, newProjects } = store.getState();
    const initial = initialEditorState(defaultPreferences('en'));
    expect(editor.stages).toEqual(initial.stages);
    expect([editor.hiddenParts, editor.timeScale, newProjects]).toEqual([[], timeScale, 1]);
    expect(availability).toEqual({ canUndo: false, canRedo: false });
  });
});

describe('results while typing', () => {
  it('wait until 500 ms after the last key, and follow a chosen member at once', () => {
    const { store, timers } = makeStore();
    const field = store.createNumberField((text) => store.dispatch({ type: 'setSunTeeth', stageId: 1, text }));
    const shownRatio = () => store.getState().shown.result?.ratios[0]?.value;
    field.keyDown({ key: '2' });
    field.change('2');
    timers.advance(300);
    field.keyDown({ key: '5' });
    field.change('25');
    expect(field.pendingText()).toBe('25');
    timers.advance(499);
    expect(sun(store)).toBe(40);
    timers.advance(1);
    expect(sun(store)).toBe(25);
    expect(store.getState().shown.errorText).toMatch(/^Planetary 1: Impossible/);
    // Typing in a field holds back the results of any other change for 500 ms after the key.
    field.keyDown({ key: 'Backspace' });
    field.change('2');
    timers.advance(100);
    store.dispatch({ type: 'setSunTeeth', stageId: 1, text: '40' });
    expect(store.getState().computed.errorText).toBeNull();
    expect(store.getState().shown.errorText).not.toBeNull();
    timers.advance(399);
    expect(store.getState().shown.errorText).not.toBeNull();
    timers.advance(1);
    expect(sun(store)).toBe(6);
    field.change('40');
    expect(sun(store)).toBe(40);
    expect(shownRatio()).toBeCloseTo(-5, 9);
    store.dispatch({ type: 'setSpeedValue', index: 0, text: '20' });
    expect(shownRatio()).toBeCloseTo(-10, 9);
  });

  it('commit at once on arrows, and on leaving the field', () => {
    const { store, timers } = makeStore();
    const field = store.createNumberField((text) => store.dispatch({ type: 'setSpeedValue', index: 0, text }));
    field.keyDown({ key: 'ArrowUp' });
    field.change('11');
    expect(store.getState().editor.speeds[0].value).toBe(11);
    expect(store.getState().shown.result?.velocities.get('omega_s1')).toBeCloseTo(11, 9);
    field.keyDown({ key: '3', ctrlKey: true });
    field.change('12');
    expect(store.getState().editor.speeds[0].value).toBe(12);
    field.keyDown({ key: '4' });
    field.change('124');
    field.blur();
    expect(store.getState().editor.speeds[0].value).toBe(124);
    expect(timers.pending()).toBeGreaterThan(0);
    field.dispose();
    store.dispose();
  });

  it('hand the view a frozen train with time scale 0 and ask a fit after a load', () => {
    const { store } = makeStore();
    const fits = store.getState().editor.camera.fit;
    store.loadExample('EX4');
    expect(store.getState().scene.velocities?.size).toBeGreaterThan(0);
    expect(store.getState().editor.camera.fit).toBe(fits + 1);
    store.dispatch({ type: 'setRingTeeth', stageId: 2, text: '90' });
    expect(store.getState().scene.timeScale).toBe(0);
  });
});
