// The editor's project actions behind its handle: Save, Save As, Open (native dialog, raw text, web
// upload), New project and the unsaved-changes question. The browser and the native side come in as
// seams, so the whole road runs in Node.

import type { Language } from '../core/textDictionary';
import { unreadableChosenFile, type OpenedFile, type UnsavedChangesChoice } from '../bridge/nativeCommands';
import type { EditorStore } from './editorStore';
import type { GearFormStore } from './gearFormStore';
import { serializeProjectFile } from './projectFile';
import { openProjectText } from './projectOpen';
import { saveProject, saveProjectAs, type SaveRoads } from './projectSave';
import { hasUnsavedChanges, savedBaseline } from './savedBaseline';
import { confirmUnsavedChanges, unsavedProjectName, type UnsavedQuestion } from './unsavedQuestion';

export interface ProjectSeams {
  desktop: () => boolean;
  download(text: string, fileName: string): void;
  saveDialog(defaultName: string, text: string): Promise<string | null>;
  saveToPath(path: string, text: string): Promise<boolean>;
  /** The chosen file, null when cancelled, `unreadableChosenFile` when it could not be read. */
  openDialog(): Promise<OpenedFile | null | typeof unreadableChosenFile>;
  askNative(projectName: string, lang: Language): Promise<UnsavedChangesChoice | null>;
  alert(text: string): void;
  /** Web mode's Open: clears and opens the hidden file input. */
  openFileInput(): void;
}

export interface ProjectActions {
  /** Save (or Save As); true when saved. */
  save(as: boolean): Promise<boolean>;
  /** The close confirmation ("save" saves with Save). */
  confirmAppCloseIfNeeded(): Promise<boolean>;
  /** Before an opened file replaces the project ("save" always asks where). */
  confirmDiscardBeforeOpen(): Promise<boolean>;
  openLoadDialog(): Promise<void>;
  /** The question, then the text loaded with its path; false when the question stopped it. */
  openProjectFromRawText(content: string, path: string | null): Promise<boolean>;
  /** Web mode's chosen file, after the picker. */
  openChosenFile(read: () => Promise<string>, name: string): Promise<void>;
  /** New project, without asking: the caller asked already. */
  resetToNewProject(): void;
  /** An example (the `exampleToLoad` prop), without asking; the gear data section stays as it is. */
  loadExample(id: string): void;
  /** The first render: what the editor holds now counts as saved. */
  markSaved(): void;
  hasUnsavedChanges(): boolean;
}

export interface ProjectActionsOptions {
  store: EditorStore;
  gearForm: GearFormStore;
  question: UnsavedQuestion;
  seams: ProjectSeams;
  /** After an opened file or a new project: the gear data section folds. */
  onProjectReplaced(): void;
}

export const unreadableProjectFileText = (lang: Language): string =>
  lang === 'en' ? 'Could not read the planetary file.' : 'Não foi possível ler o arquivo de planetária.';

export function createProjectActions({ store, gearForm, question, seams, onProjectReplaced }: ProjectActionsOptions): ProjectActions {
  // The project as last saved, opened or started, to tell whether replacing it loses anything.
  let baseline: string | null = null;

  const roads = (): SaveRoads => ({
    desktop: seams.desktop(),
    download: seams.download,
    saveDialog: seams.saveDialog,
    saveToPath: seams.saveToPath,
  });

  const save = async (as: boolean): Promise<boolean> => {
    const { editor, lang } = store.getState();
    const { json, filename } = serializeProjectFile(editor, lang);
    const project = { text: json, defaultName: filename, downloadName: filename };
    const outcome = as ? await saveProjectAs(project, roads()) : await saveProject(project, editor.filePath, roads());
    if (!outcome.saved) return false;
    baseline = savedBaseline(editor);
    if (outcome.path) store.dispatch({ type: 'setFilePath', path: outcome.path });
    return true;
  };

  const unsaved = (): boolean => {
    const check = hasUnsavedChanges(store.getState().editor, baseline);
    baseline = check.baseline;
    return check.unsaved;
  };

  const confirm = (saveAs: boolean): Promise<boolean> => {
    // A count still being typed belongs to this project: it commits here and counts as a change.
    store.settlePendingEdits();
    const { editor, lang } = store.getState();
    return confirmUnsavedChanges({
      unsaved: unsaved(),
      projectName: unsavedProjectName(editor.filePath, lang),
      lang,
      askNative: seams.desktop() ? seams.askNative : null,
      askInPage: question.ask,
      save: () => save(saveAs),
    });
  };

  const load = (text: string, path: string | null) => {
    const result = openProjectText(store, text, path);
    if (!result.ok) {
      seams.alert(result.alert);
      return;
    }
    baseline = result.baseline;
    gearForm.resetToLive();
    onProjectReplaced();
  };

  const openProjectFromRawText = async (content: string, path: string | null): Promise<boolean> => {
    if (!(await confirm(true))) return false;
    load(content, path);
    return true;
  };

  return {
    save,
    confirmAppCloseIfNeeded: () => confirm(false),
    confirmDiscardBeforeOpen: () => confirm(true),
    async openLoadDialog() {
      if (!seams.desktop()) {
        seams.openFileInput();
        return;
      }
      const file = await seams.openDialog();
      // The native side has logged why; the user is told as in web mode, and the project stays.
      if (file === unreadableChosenFile) seams.alert(unreadableProjectFileText(store.getState().lang));
      else if (file) await openProjectFromRawText(file.content, file.path);
    },
    openProjectFromRawText,
    async openChosenFile(read, name) {
      if (!(await confirm(true))) return;
      let text: string;
      try {
        text = await read();
      } catch (error) {
        console.error('Could not read the chosen project file.', error);
        seams.alert(unreadableProjectFileText(store.getState().lang));
        return;
      }
      load(text, name === '' ? null : name);
    },
    resetToNewProject() {
      store.dispatch({ type: 'newProject' });
      baseline = savedBaseline(store.getState().editor);
      gearForm.setDialogOpen(false);
      gearForm.resetToLive();
      onProjectReplaced();
    },
    loadExample(id) {
      // No question comes first: what was typed goes with the project left behind, as an undo step.
      store.settlePendingEdits();
      store.loadExample(id);
      gearForm.resetToLive();
    },
    markSaved() {
      baseline = savedBaseline(store.getState().editor);
    },
    hasUnsavedChanges: unsaved,
  };
}
