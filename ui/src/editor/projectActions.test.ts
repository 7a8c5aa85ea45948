import { describe, expect, it, vi } from 'vitest';
import { defaultPreferences } from '../core/preferences';
import type { OpenedFile, UnsavedChangesChoice, unreadableChosenFile } from '../bridge/nativeCommands';
import { createEditorStore } from './editorStore';
import { createGearFormStore } from './gearFormStore';
import { createProjectActions, type ProjectSeams } from './projectActions';
import { serializeProjectFile } from './projectFile';
import { createUnsavedQuestion } from './unsavedQuestion';

/** A desktop editor whose native dialogs answer from the given lists; `log` keeps every call in order. */
function desktopEditor(answers: { open?: OpenedFile | null | typeof unreadableChosenFile; choice?: UnsavedChangesChoice; savePath?: string | null; writes?: boolean } = {}) {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  const log: string[] = [];
  const seams: ProjectSeams = {
    desktop: () => true,
    download: () => log.push('download'),
    saveDialog: async (name) => {
      log.push(`saveDialog ${name}`);
      return answers.savePath ?? null;
    },
    saveToPath: async (path) => {
      log.push(`saveToPath ${path}`);
      return answers.writes ?? true;
    },
    openDialog: async () => {
      log.push('openDialog');
      return answers.open ?? null;
    },
    askNative: async (name) => {
      log.push(`ask ${name}`);
      return answers.choice ?? 'cancel';
    },
    alert: (text) => log.push(`alert ${text}`),
    openFileInput: () => log.push('fileInput'),
  };
  const project = createProjectActions({ store, gearForm: createGearFormStore(store), question: createUnsavedQuestion(), seams, onProjectReplaced: () => log.push('replaced') });
  project.markSaved();
  return { store, project, log };
}

const otherProject = () => {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  store.dispatch({ type: 'addPlanetary' });
  return serializeProjectFile(store.getState().editor, 'en').json;
};

const edit = (store: ReturnType<typeof createEditorStore>) => store.dispatch({ type: 'addSpeed' });

describe('opening a project on the desktop', () => {
  it('chooses the file first: a cancelled dialog asks nothing', async () => {
    const { store, project, log } = desktopEditor({ open: null });
    edit(store);
    await project.openLoadDialog();
    expect(log).toEqual(['openDialog']);
  });

  it('says so when the chosen file could not be read, asks nothing and keeps the project', async () => {
    const { store, project, log } = desktopEditor({ open: 'unreadable' });
    edit(store);
    const edited = store.getState().editor;
    await project.openLoadDialog();
    expect(log).toEqual(['openDialog', 'alert Could not read the planetary file.']);
    expect(store.getState().editor).toBe(edited);
    expect(project.hasUnsavedChanges()).toBe(true);
  });

  it('then asks, and "cancel" keeps the project', async () => {
    const { store, project, log } = desktopEditor({ open: { path: '/p/b.girx', content: otherProject() }, choice: 'cancel' });
    edit(store);
    await project.openLoadDialog();
    expect(log).toEqual(['openDialog', 'ask Untitled']);
    expect(store.getState().editor.stages).toHaveLength(1);
  });

  it('"save" before opening always asks where, even with a current path; a cancelled save keeps the project', async () => {
    const { store, project, log } = desktopEditor({ open: { path: '/p/b.girx', content: otherProject() }, choice: 'save', savePath: null });
    store.dispatch({ type: 'setFilePath', path: '/p/a.girx' });
    edit(store);
    expect(await project.openProjectFromRawText(otherProject(), '/p/b.girx')).toBe(false);
    expect(log).toEqual(['ask a.girx', 'saveDialog Untitled.girx']);
    expect(store.getState().editor.stages).toHaveLength(1);
  });

  it('"dont_save" loads the file with its path, and the opened file counts as saved', async () => {
    const { store, project, log } = desktopEditor({ open: { path: '/p/b.girx', content: otherProject() }, choice: 'dont_save' });
    edit(store);
    await project.openLoadDialog();
    expect(log).toEqual(['openDialog', 'ask Untitled', 'replaced']);
    expect(store.getState().editor.stages).toHaveLength(2);
    expect(store.getState().editor.filePath).toBe('/p/b.girx');
    expect(project.hasUnsavedChanges()).toBe(false);
  });
});

describe('the close confirmation', () => {
  it('asks nothing for a clean project, and "save" writes the current file again', async () => {
    const { store, project, log } = desktopEditor({ choice: 'save' });
    expect(await project.confirmAppCloseIfNeeded()).toBe(true);
    expect(log).toEqual([]);
    store.dispatch({ type: 'setFilePath', path: '/p/a.girx' });
    edit(store);
    expect(await project.confirmAppCloseIfNeeded()).toBe(true);
    expect(log).toEqual(['ask a.girx', 'saveToPath /p/a.girx']);
    expect(project.hasUnsavedChanges()).toBe(false);
  });

  it('falls back to the save dialog when the write fails, and answers false when that is cancelled', async () => {
    const { store, project, log } = desktopEditor({ choice: 'save', writes: false, savePath: null });
    store.dispatch({ type: 'setFilePath', path: '/p/a.girx' });
    edit(store);
    expect(await project.confirmAppCloseIfNeeded()).toBe(false);
    expect(log).toEqual(['ask a.girx', 'saveToPath /p/a.girx', 'saveDialog Untitled.girx']);
    expect(project.hasUnsavedChanges()).toBe(true);
  });
});

describe('web mode', () => {
  it('opens the file input, and a file that cannot be read is reported after the question', async () => {
    const { store, log } = desktopEditor();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const web = createProjectActions({
      store,
      gearForm: createGearFormStore(store),
      question: createUnsavedQuestion(),
      seams: { ...({} as ProjectSeams), desktop: () => false, openFileInput: () => log.push('fileInput'), alert: (t) => log.push(`alert ${t}`) },
      onProjectReplaced: () => undefined,
    });
    await web.openLoadDialog();
    await web.openChosenFile(() => Promise.reject(new Error('gone')), 'x.girx');
    expect(log).toEqual(['fileInput', 'alert Could not read the planetary file.']);
  });
});
