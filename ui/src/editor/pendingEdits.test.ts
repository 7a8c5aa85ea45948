// A count typed into a field and not yet committed when the project moves on: undo, redo, New,
// Open and an example. Nothing typed in one project may reach the next, and the results show at once.

import { describe, expect, it, vi } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import { createManualTimers } from './clock';
import { createEditorStore } from './editorStore';
import { createGearFormStore } from './gearFormStore';
import { createProjectActions, type ProjectSeams } from './projectActions';
import { serializeProjectFile } from './projectFile';
import { resultsPanelView } from './resultsView';
import { createUnsavedQuestion } from './unsavedQuestion';

function editor() {
  const timers = createManualTimers(10_000);
  const availability = vi.fn();
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en'), timers, onUndoRedoAvailabilityChange: availability });
  const question = createUnsavedQuestion();
  const log: string[] = [];
  const seams: ProjectSeams = {
    desktop: () => false,
    download: () => log.push('download'),
    saveDialog: async () => null,
    saveToPath: async () => false,
    openDialog: async () => null,
    askNative: async () => null,
    alert: (text) => log.push(`alert ${text}`),
    openFileInput: () => log.push('fileInput'),
  };
  const project = createProjectActions({ store, gearForm: createGearFormStore(store), question, seams, onProjectReplaced: () => log.push('gear section folded') });
  project.markSaved();
  const sunField = store.createNumberField((text) => store.dispatch({ type: 'setSunTeeth', stageId: 1, text }));
  /** Types the text key by key into the sun field, well within the typing delay. */
  const typeSun = (text: string) => {
    for (let i = 1; i <= text.length; i++) {
      sunField.keyDown({ key: text[i - 1] });
      sunField.change(text.slice(0, i));
      timers.advance(50);
    }
  };
  const sun = () => store.getState().editor.stages[0].solarZ;
  return { store, timers, question, project, log, sunField, typeSun, sun, availability };
}

/** A saved project of its own: sun 30, ring 90. */
function otherProjectText(): string {
  const other = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  other.dispatch({ type: 'setSunTeeth', stageId: 1, text: '30' });
  other.dispatch({ type: 'setRingTeeth', stageId: 1, text: '90' });
  return serializeProjectFile(other.getState().editor, 'en').json;
}

type Editor = ReturnType<typeof editor>;

/** Answers the in-page question with "don't save" once it is asked. */
async function answerDontSave(e: Editor, asked: Promise<unknown>) {
  await vi.waitFor(() => expect(e.question.pending()).not.toBeNull());
  e.question.answer('dont_save');
  return asked;
}

describe('a count still being typed when the project changes', () => {
  it.each([
    {
      change: 'New project',
      act: async (e: Editor) => {
        expect(await answerDontSave(e, e.project.confirmAppCloseIfNeeded())).toBe(true);
        e.project.resetToNewProject();
      },
      sun: 40,
      folded: true,
    },
    {
      change: 'Open',
      act: async (e: Editor) => {
        expect(await answerDontSave(e, e.project.openProjectFromRawText(otherProjectText(), 'other.girx'))).toBe(true);
      },
      sun: 30,
      folded: true,
    },
    {
      change: 'an example',
      act: async (e: Editor) => e.project.loadExample('EX1'),
      sun: null,
      folded: false,
    },
  ])('$change: the typed count goes with the project left, never into the next one', async ({ act, sun, folded }) => {
    const e = editor();
    const example = sun === null;
    e.typeSun('55');
    expect(e.sunField.pendingText()).toBe('55');
    await act(e);
    const arrived = e.store.getState().editor.stages.map((s) => s.solarZ);
    if (!example) expect(e.sun()).toBe(sun);
    // The results of the new project show at once, not half a second later.
    expect(e.store.getState().shown).toBe(e.store.getState().computed);
    expect(e.sunField.shownText()).toBeNull();
    e.timers.advance(2_000);
    expect(e.store.getState().editor.stages.map((s) => s.solarZ)).toEqual(arrived);
    expect(e.log.includes('gear section folded')).toBe(folded);
    if (example) {
      // No question before an example: what was typed is the step Undo brings back.
      e.store.undo();
      expect(e.sun()).toBe(55);
    } else {
      expect(e.store.getState().availability).toEqual({ canUndo: false, canRedo: false });
    }
  });

  it('counts as an unsaved change, so New asks first; cancelling keeps it in its project', async () => {
    const e = editor();
    e.typeSun('55');
    const asked = e.project.confirmAppCloseIfNeeded();
    await vi.waitFor(() => expect(e.question.pending()).not.toBeNull());
    e.question.answer('cancel');
    expect(await asked).toBe(false);
    expect(e.sun()).toBe(55);
  });

  it('a New project that nobody asked about drops the typed count', () => {
    const e = editor();
    e.typeSun('55');
    e.store.dispatch({ type: 'newProject' });
    e.timers.advance(2_000);
    expect(e.sun()).toBe(40);
    expect(e.store.getState().availability).toEqual({ canUndo: false, canRedo: false });
  });
});

describe('undo and redo with a count still being typed', () => {
  it('Undo takes back the typed count, and Redo brings it again; nothing commits later', () => {
    const e = editor();
    e.store.dispatch({ type: 'setRingTeeth', stageId: 1, text: '90' });
    e.typeSun('55');
    e.store.undo();
    expect(e.sun()).toBe(40);
    expect(e.store.getState().editor.stages[0].annulusZ).toBe(90);
    expect(e.sunField.shownText()).toBeNull();
    expect(e.store.getState().availability).toEqual({ canUndo: true, canRedo: true });
    e.timers.advance(2_000);
    expect(e.sun()).toBe(40);
    e.store.redo();
    expect(e.sun()).toBe(55);
    e.store.undo();
    e.store.undo();
    expect(e.store.getState().editor.stages[0]).toMatchObject({ solarZ: 40, annulusZ: 80 });
  });

  it('makes Undo available while the first edit of a project is still being typed', () => {
    const e = editor();
    expect(e.store.getState().availability.canUndo).toBe(false);
    e.typeSun('5');
    expect(e.store.getState().availability.canUndo).toBe(true);
    expect(e.availability).toHaveBeenLastCalledWith({ canUndo: true, canRedo: false });
    e.store.undo();
    expect(e.sun()).toBe(40);
    expect(e.store.getState().availability).toEqual({ canUndo: false, canRedo: true });
  });

  it('a field left after its count committed shows the undone value, not the text it kept', () => {
    const e = editor();
    e.typeSun('55');
    e.timers.advance(600);
    expect([e.sun(), e.sunField.shownText()]).toEqual([55, '55']);
    e.store.undo();
    expect([e.sun(), e.sunField.shownText()]).toEqual([40, null]);
  });
});

describe('results during the typing delay', () => {
  const ratioLine = (e: Editor) => {
    const view = resultsPanelView(e.store.getState().shown, 'en', { decimals: 1, decimalSeparator: '.' });
    return view.ratios?.map((r) => `${r.members} ${r.value}`) ?? null;
  };

  it('pair each label with the value of the same train, before and after the delay', () => {
    const e = editor();
    expect(ratioLine(e)).toEqual(['Sun / Ring: -5.0']);
    // Typed over the same count: the typing alone holds the shown results back.
    e.typeSun('40');
    // A member chosen right after typing: the shown results wait, with their own labels.
    e.store.dispatch({ type: 'setRatioEnd', index: 0, end: 'saida', member: 'omega_b1' });
    expect(ratioLine(e)).toEqual(['Sun / Ring: -5.0']);
    e.timers.advance(500);
    e.sunField.blur();
    expect(ratioLine(e)).toEqual(['Sun / Carrier: 5.0']);
  });
});
