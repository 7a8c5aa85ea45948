import { forwardRef, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { buildGearProfileSettings } from '../../core/gearProfileSettings';
import { getLanguage } from '../../core/language';
import { defaultPreferences, loadStoredPreferences, storePreferences, type Preferences } from '../../core/preferences';
import {
  openTextFileDialog,
  pickBinaryFileSavePathDialog,
  saveBinaryFileToPath,
  saveTextFileDialog,
  saveTextFileToPath,
  showUnsavedChangesDialog,
} from '../../bridge/nativeCommands';
import { isDesktopShell } from '../../bridge/shellInvoke';
import { createEditorStore } from '../editorStore';
import { createExportRunner } from '../exportRunner';
import { createFlagStore } from '../flagStore';
import { createGearFormStore } from '../gearFormStore';
import { createPanelLayoutStore } from '../panelLayoutStore';
import type { MainEditorHandle, MainEditorProps } from '../mainEditorHandle';
import { createProjectActions } from '../projectActions';
import { recordingHost } from '../recordingHost';
import { downloadText } from '../textDownload';
import { createUnsavedQuestion } from '../unsavedQuestion';
import { canAddPlanet, canAddPlanetary, canAddPlanetToStage } from '../trainEdits';
import { createRecordingState } from '../../video/recordingState';
import { DocumentLanguage } from './DocumentLanguage';
import { EditorContext, type EditorServices } from './editorContext';
import { EditorLayout } from './EditorLayout';

export interface MainEditorOwnProps extends MainEditorProps {
  /** The stored preferences by default, else the defaults of the language. */
  preferences?: Preferences;
}

const gearSettingsOf = (services: EditorServices) => {
  const { editor } = services.store.getState();
  return buildGearProfileSettings(editor.gear, editor.stages, editor.preferences);
};

/**
 * The main window's editor: it owns the editor store, the gear data form and the project actions for
 * its whole life, and the frame drives it through its props and its handle.
 */
export const MainEditor = forwardRef<MainEditorHandle, MainEditorOwnProps>(function MainEditor(props, ref) {
  const { lang, exampleToLoad = null, resetSignal = 0, preferences } = props;
  // The store is made once; its callbacks reach whatever props the frame passes now.
  const latest = useRef(props);
  latest.current = props;
  // Reports made while the store is being built would update the frame in the middle of this render;
  // the frame reads the same facts from the handle once mounted.
  const mounted = useRef(false);
  const fileInput = useRef<HTMLInputElement>(null);

  const [services] = useState<EditorServices>(() => {
    const startLang = lang ?? getLanguage();
    const store = createEditorStore({
      lang: startLang,
      preferences: preferences ?? loadStoredPreferences() ?? defaultPreferences(startLang),
      onPreferencesChange: (changed) => storePreferences(changed),
      onUndoRedoAvailabilityChange: (a) => mounted.current && latest.current.onUndoRedoAvailabilityChange?.(a),
      onExampleLoaded: (id) => mounted.current && latest.current.onExampleLoaded?.(id),
      onStageIdsChange: (ids) => mounted.current && latest.current.onStageIdsChange?.(ids),
    });
    const gearForm = createGearFormStore(store);
    const question = createUnsavedQuestion();
    const gearSection = createFlagStore(false);
    const alert = (text: string) => window.alert(text);
    const project = createProjectActions({
      store,
      gearForm,
      question,
      seams: {
        desktop: () => isDesktopShell(),
        download: downloadText,
        saveDialog: saveTextFileDialog,
        saveToPath: saveTextFileToPath,
        openDialog: openTextFileDialog,
        askNative: showUnsavedChangesDialog,
        alert,
        openFileInput: () => {
          const input = fileInput.current;
          if (!input) return;
          input.value = '';
          input.click();
        },
      },
      onProjectReplaced: () => gearSection.set(false),
    });
    const exports = createExportRunner(store, {
      saver: () =>
        isDesktopShell()
          ? {
              pickSavePath: ({ fileName, filterName, filterExtensions }) => pickBinaryFileSavePathDialog(fileName, { filterName, filterExtensions }),
              saveBytes: ({ path, bytes }) => saveBinaryFileToPath(path, bytes),
            }
          : null,
      alert,
    });
    return { store, gearForm, question, project, exports, gearSection, layout: createPanelLayoutStore(), recording: createRecordingState() };
  });

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      services.store.dispose();
    };
  }, [services]);

  useEffect(() => {
    if (lang) services.store.setLanguage(lang);
  }, [lang, services]);

  useEffect(() => {
    if (exampleToLoad === null) return;
    services.project.loadExample(exampleToLoad);
  }, [exampleToLoad, services]);

  const firstReset = useRef(resetSignal);
  useEffect(() => {
    if (resetSignal === firstReset.current) return;
    firstReset.current = resetSignal;
    services.project.resetToNewProject();
  }, [resetSignal, services]);

  // The gear data the gear-data page shows, told after every change of its text.
  useEffect(() => {
    let last = '';
    const report = () => {
      const settings = gearSettingsOf(services);
      const text = JSON.stringify(settings);
      if (text === last) return;
      last = text;
      latest.current.onGearProfileSettingsChange?.(settings);
    };
    report();
    return services.store.subscribe(report);
  }, [services]);

  useImperativeHandle(
    ref,
    (): MainEditorHandle => {
      const { store, gearForm, project, exports, gearSection, recording } = services;
      const editor = () => store.getState().editor;
      // Undo, redo and gear data applied from outside start the gear data form again from the live values.
      const thenResetForm = (action: () => void) => {
        action();
        gearForm.resetToLive();
      };
      return {
        savePlanetary: () => void project.save(true),
        savePlanetaryCurrent: () => void project.save(false),
        openLoadDialog: () => void project.openLoadDialog(),
        openProjectFromRawText: project.openProjectFromRawText,
        confirmAppCloseIfNeeded: project.confirmAppCloseIfNeeded,
        isUnsavedQuestionOpen: () => services.question.pending() !== null,
        undo: () => thenResetForm(() => store.undo()),
        redo: () => thenResetForm(() => store.redo()),
        exportSTL: () => exports.run('stl'),
        exportDXF: () => exports.run('dxf'),
        exportVideo: (request) => latest.current.recordVideo?.(request, recordingHost(store, recording)) ?? Promise.resolve(false),
        fitCameraToScreen: () => store.dispatch({ type: 'fitCameraToScreen' }),
        setFrontView: () => store.dispatch({ type: 'setFrontView' }),
        addPlanetToStage: (stageId) => store.dispatch({ type: 'addPlanetToStage', stageId }),
        getStageIds: () => editor().stages.map((s) => s.id),
        addPlanetary: () => store.dispatch({ type: 'addPlanetary' }),
        addSpeed: () => store.dispatch({ type: 'addSpeed' }),
        addCoupling: () => store.dispatch({ type: 'addCoupling' }),
        addSpeedRatio: () => store.dispatch({ type: 'addSpeedRatio' }),
        canAddPlanetToStage: (stageId) => canAddPlanetToStage(editor(), stageId),
        canAddPlanet: () => canAddPlanet(editor()),
        canAddPlanetary: () => canAddPlanetary(editor()),
        saveRelationsSnapshot: () => store.saveRelationsSnapshot(),
        openGearProfileWindow: () => {
          gearSection.set(true);
          gearForm.setDialogOpen(true);
        },
        resetWindowLayout: () => services.layout.resetWindowLayout(),
        getPreferences: () => ({ ...editor().preferences }),
        applyPreferences: (patch) => store.dispatch({ type: 'applyPreferences', patch }),
        getGearProfileSettings: () => gearSettingsOf(services),
        applyGearProfileSettings: (patch) => thenResetForm(() => store.dispatch({ type: 'applyGearProfileSettings', patch })),
      };
    },
    [services],
  );

  return (
    <EditorContext.Provider value={services}>
      <DocumentLanguage />
      <EditorLayout fileInput={fileInput} />
    </EditorContext.Provider>
  );
});
