import { useEffect, useRef, useState } from 'react';
import { storeLanguage } from '../../core/language';
import type { Language } from '../../core/textDictionary';
import { serializeProjectFile } from '../projectFile';
import { invalidProjectFileMessage, openProjectText } from '../projectOpen';
import { hasUnsavedChanges, savedBaseline } from '../savedBaseline';
import { downloadText } from '../textDownload';
import { confirmUnsavedChanges, createUnsavedQuestion, unsavedProjectName } from '../unsavedQuestion';
import { openTextFileDialog, saveTextFileDialog, saveTextFileToPath, showUnsavedChangesDialog } from '../../shell/nativeCommands';
import { saveProject, saveProjectAs, type SaveRoads } from '../projectSave';
import { isDesktopShell } from '../../shell/shellInvoke';
import { ActionBar } from './ActionBar';
import { useEditorSelector, useEditorServices } from './editorContext';
import { EditorPanels } from './EditorPanels';
import { GearDataDialog } from './GearDataDialog';
import { ProjectFileInput } from './ProjectFileInput';
import { UnsavedChangesDialog } from './UnsavedChangesDialog';
import { useWindowTitle } from './useWindowTitle';

/** Raised on the window, and marked on the document root, once the editor has mounted. */
export const editorReadyEvent = 'girandel-editor-ready';

const fileName = (path: string) => path.split(/[\\/]/).pop() ?? path;

/** A plain arrangement of the editor's parts: actions, input data, the scene's region and the results. */
export function EditorLayout() {
  const { store, gearForm } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const filePath = useEditorSelector((s) => s.editor.filePath);
  const [gearDataExpanded, setGearDataExpanded] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const [question] = useState(createUnsavedQuestion);
  // The project as last saved, opened or started, to tell whether replacing it loses anything.
  const baseline = useRef<string | null>(null);

  useEffect(() => {
    baseline.current = savedBaseline(store.getState().editor);
    document.documentElement.setAttribute('data-editor-ready', 'true');
    window.dispatchEvent(new Event(editorReadyEvent));
    return () => question.dispose();
  }, [store, question]);

  useWindowTitle(filePath, lang);

  // Undo, redo and every load start the gear data form again from the live values.
  const thenResetForm = (action: () => void) => () => {
    action();
    gearForm.resetToLive();
  };
  const saveRoads: SaveRoads = {
    desktop: isDesktopShell(),
    download: downloadText,
    saveDialog: saveTextFileDialog,
    saveToPath: saveTextFileToPath,
  };
  /** Save (or Save As); true when saved. A saved project is the new baseline and takes the path. */
  const save = async (as: boolean): Promise<boolean> => {
    const { editor, lang: current } = store.getState();
    const { json, filename } = serializeProjectFile(editor, current);
    const project = { text: json, defaultName: filename, downloadName: editor.filePath ? fileName(editor.filePath) : filename };
    const outcome = as ? await saveProjectAs(project, saveRoads) : await saveProject(project, editor.filePath, saveRoads);
    if (!outcome.saved) return false;
    baseline.current = savedBaseline(editor);
    if (outcome.path) store.dispatch({ type: 'setFilePath', path: outcome.path });
    return true;
  };
  /**
   * Asks, when the project has unsaved changes, whether to save it before it is replaced: New saves
   * to the current file, an opened file asks where (Save As).
   */
  const mayReplaceProject = (saveAs: boolean) => {
    const { editor, lang: current } = store.getState();
    const check = hasUnsavedChanges(editor, baseline.current);
    baseline.current = check.baseline;
    return confirmUnsavedChanges({
      unsaved: check.unsaved,
      projectName: unsavedProjectName(editor.filePath, current),
      lang: current,
      askNative: isDesktopShell() ? showUnsavedChangesDialog : null,
      askInPage: question.ask,
      save: () => save(saveAs),
    });
  };
  const openText = async (text: string, name: string) => {
    if (!(await mayReplaceProject(true))) return;
    const result = openProjectText(store, text, name);
    if (!result.ok) {
      window.alert(result.alert);
      return;
    }
    baseline.current = result.baseline;
    gearForm.resetToLive();
    setGearDataExpanded(false);
  };
  /** On the desktop the native open dialog; in web mode the hidden file input. */
  const openProject = async () => {
    if (!isDesktopShell()) {
      fileInput.current?.click();
      return;
    }
    const file = await openTextFileDialog();
    if (file) await openText(file.content, file.path);
  };
  const newProject = async () => {
    if (!(await mayReplaceProject(false))) return;
    store.dispatch({ type: 'newProject' });
    baseline.current = savedBaseline(store.getState().editor);
    gearForm.setDialogOpen(false);
    setGearDataExpanded(false);
    gearForm.resetToLive();
  };
  const setLanguage = (next: Language) => {
    store.setLanguage(next);
    storeLanguage(next);
  };

  return (
    <div className="editor-wrap">
      <ActionBar
        onNewProject={() => void newProject()}
        onUndo={thenResetForm(() => store.undo())}
        onRedo={thenResetForm(() => store.redo())}
        onLoadExample={(id) => thenResetForm(() => store.loadExample(id))()}
        onOpenGearData={() => {
          setGearDataExpanded(true);
          gearForm.setDialogOpen(true);
        }}
        onLanguage={setLanguage}
        onSave={() => void save(false)}
        onOpen={() => void openProject()}
      />
      <ProjectFileInput ref={fileInput} onText={(text, name) => void openText(text, name)}
        onUnreadable={() => window.alert(invalidProjectFileMessage(store.getState().lang))} />
      <EditorPanels gearDataExpanded={gearDataExpanded} onToggleGearData={() => setGearDataExpanded((v) => !v)} />
      <GearDataDialog />
      <UnsavedChangesDialog question={question} lang={lang} />
    </div>
  );
}
