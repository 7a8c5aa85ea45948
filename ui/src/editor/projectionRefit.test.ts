import { describe, expect, it } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import { createManualTimers } from './clock';
import { initialEditorState } from './editorEdits';
import { createEditorStore, type EditorStore } from './editorStore';

// Every road that changes the camera projection asks the view to reset its camera and fit the
// train; the new canvas would otherwise keep a camera framed for the other projection.
const makeStore = () => createEditorStore({ lang: 'en', preferences: defaultPreferences('en'), timers: createManualTimers(1000) });
const camera = (store: EditorStore) => store.getState().editor.camera;

describe('a change of the camera projection', () => {
  const roads: { road: string; change: (store: EditorStore) => void }[] = [
    { road: 'the preferences', change: (s) => s.dispatch({ type: 'applyPreferences', patch: { cameraProjection: 'perspective' } }) },
    { road: 'the gear data page', change: (s) => s.dispatch({ type: 'applyGearProfileSettings', patch: { cameraProjection: 'perspective' } }) },
    {
      road: 'undo',
      change: (s) => {
        s.dispatch({ type: 'applyPreferences', patch: { cameraProjection: 'perspective' } });
        s.dispatch({ type: 'setSunTeeth', stageId: 1, text: '30' });
        s.undo();
        s.undo();
      },
    },
    {
      road: 'redo',
      change: (s) => {
        s.dispatch({ type: 'applyPreferences', patch: { cameraProjection: 'perspective' } });
        s.undo();
        s.redo();
      },
    },
    {
      road: 'an opened project',
      change: (s) => {
        const opened = initialEditorState({ ...defaultPreferences('en'), cameraProjection: 'perspective' });
        s.replaceState({ ...opened, camera: s.getState().editor.camera });
      },
    },
  ];

  it.each(roads)('through $road resets and fits the camera once for each change', ({ change }) => {
    const store = makeStore();
    const before = camera(store);
    const projections: string[] = [];
    let seen = before;
    let changes = 0;
    store.subscribe(() => {
      const now = store.getState().editor;
      if (projections.at(-1) !== now.preferences.cameraProjection) {
        projections.push(now.preferences.cameraProjection);
        changes += 1;
        // Each change of the projection comes with a new reset and fit request.
        expect(now.camera.reset).toBeGreaterThan(seen.reset);
        expect(now.camera.fit).toBeGreaterThan(seen.fit);
      }
      seen = now.camera;
    });
    change(store);
    expect(changes).toBeGreaterThan(0);
    expect(camera(store).reset - before.reset).toBe(changes);
  });

  it('leaves the camera alone when the projection stays', () => {
    const store = makeStore();
    const before = camera(store);
    store.dispatch({ type: 'applyPreferences', patch: { cameraProjection: 'orthographic', gearAppearance: 'solid' } });
    store.dispatch({ type: 'applyGearProfileSettings', patch: { helixAngleDeg: 10 } });
    store.undo();
    expect(camera(store).reset).toBe(before.reset);
  });

  it('asks once, not twice, where the edit asks itself (a new project)', () => {
    const store = makeStore();
    store.dispatch({ type: 'applyPreferences', patch: { cameraProjection: 'perspective' } });
    const before = camera(store);
    store.dispatch({ type: 'newProject' });
    expect(store.getState().editor.preferences.cameraProjection).toBe('orthographic');
    expect(camera(store).reset).toBe(before.reset + 1);
  });
});
