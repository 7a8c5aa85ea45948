import { useEffect, useRef, useState } from 'react';
import { storeLanguage } from '../../core/language';
import { textDictionary, type Language } from '../../core/textDictionary';
import { serializeProjectFile } from '../projectFile';
import { invalidProjectFileMessage, openProjectText } from '../projectOpen';
import { downloadText } from '../textDownload';
import { ActionBar } from './ActionBar';
import { useEditorSelector, useEditorServices } from './editorContext';
import { ExampleConfigurations } from './ExampleConfigurations';
import { GearDataDialog } from './GearDataDialog';
import { InputDataPanel } from './InputDataPanel';
import { EditorScene } from './EditorScene';
import { ProjectFileInput } from './ProjectFileInput';
import { ResultsPanel } from './ResultsPanel';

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

  useEffect(() => {
    document.documentElement.setAttribute('data-editor-ready', 'true');
    window.dispatchEvent(new Event(editorReadyEvent));
  }, []);

  useEffect(() => {
    const name = filePath ? fileName(filePath) : lang === 'en' ? 'Untitled' : 'Sem título';
    document.title = `${name} - ${textDictionary[lang].appTitle}`;
  }, [filePath, lang]);

  // Undo, redo and every load start the gear data form again from the live values.
  const thenResetForm = (action: () => void) => () => {
    action();
    gearForm.resetToLive();
  };
  const saveProject = () => {
    const { editor, lang: current } = store.getState();
    const { json, filename } = serializeProjectFile(editor, current);
    downloadText(json, editor.filePath ? fileName(editor.filePath) : filename);
  };
  const openText = (text: string, name: string) => {
    const result = openProjectText(store, text, name);
    if (!result.ok) {
      window.alert(result.alert);
      return;
    }
    gearForm.resetToLive();
    setGearDataExpanded(false);
  };
  const setLanguage = (next: Language) => {
    store.setLanguage(next);
    storeLanguage(next);
  };

  return (
    <div className="editor-wrap">
      <ActionBar
        onNewProject={thenResetForm(() => {
          store.dispatch({ type: 'newProject' });
          gearForm.setDialogOpen(false);
          setGearDataExpanded(false);
        })}
        onUndo={thenResetForm(() => store.undo())}
        onRedo={thenResetForm(() => store.redo())}
        onLoadExample={(id) => thenResetForm(() => store.loadExample(id))()}
        onOpenGearData={() => {
          setGearDataExpanded(true);
          gearForm.setDialogOpen(true);
        }}
        onLanguage={setLanguage}
        onSave={saveProject}
        onOpen={() => fileInput.current?.click()}
      />
      <ProjectFileInput ref={fileInput} onText={openText}
        onUnreadable={() => window.alert(invalidProjectFileMessage(store.getState().lang))} />
      <div className="editor-main">
        <InputDataPanel gearDataExpanded={gearDataExpanded} onToggleGearData={() => setGearDataExpanded((v) => !v)} />
        <div className="editor-right">
          <EditorScene>
            <ExampleConfigurations onChoose={(configurationId) => {
              const example = store.getState().editor.panelExample;
              if (example) thenResetForm(() => store.dispatch({ type: 'loadExampleConfiguration', example, configurationId }))();
            }} />
          </EditorScene>
          <ResultsPanel />
        </div>
      </div>
      <GearDataDialog />
    </div>
  );
}
