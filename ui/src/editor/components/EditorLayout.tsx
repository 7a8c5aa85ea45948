import { useEffect, type RefObject } from 'react';
import { textDictionary } from '../../core/textDictionary';
import { useEditorSelector, useEditorServices, useFlag } from './editorContext';
import { ExampleConfigurations } from './ExampleConfigurations';
import { GearDataDialog } from './GearDataDialog';
import { InputDataPanel } from './InputDataPanel';
import { EditorScene } from './EditorScene';
import { ProjectFileInput } from './ProjectFileInput';
import { ResultsPanel } from './ResultsPanel';
import { UnsavedChangesDialog } from './UnsavedChangesDialog';

/** Raised on the window, and marked on the document root, once the editor has mounted. */
export const editorReadyEvent = 'girandel-editor-ready';

const fileName = (path: string) => path.split(/[\\/]/).pop() ?? path;

export interface EditorLayoutProps {
  /** Web mode's Open clicks it. */
  fileInput: RefObject<HTMLInputElement>;
}

/** A plain arrangement of the editor's parts: input data, the scene's region and the results. */
export function EditorLayout({ fileInput }: EditorLayoutProps) {
  const { store, gearForm, question, project, gearSection } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const filePath = useEditorSelector((s) => s.editor.filePath);
  const gearDataExpanded = useFlag(gearSection);

  useEffect(() => {
    project.markSaved();
    document.documentElement.setAttribute('data-editor-ready', 'true');
    window.dispatchEvent(new Event(editorReadyEvent));
    return () => question.dispose();
  }, [project, question]);

  useEffect(() => {
    const name = filePath ? fileName(filePath) : lang === 'en' ? 'Untitled' : 'Sem título';
    document.title = `${name} - ${textDictionary[lang].appTitle}`;
  }, [filePath, lang]);

  const thenResetForm = (action: () => void) => () => {
    action();
    gearForm.resetToLive();
  };

  return (
    <div className="editor-wrap">
      <ProjectFileInput ref={fileInput} onFile={(read, name) => void project.openChosenFile(read, name)} />
      <div className="editor-main">
        <InputDataPanel gearDataExpanded={gearDataExpanded} onToggleGearData={() => gearSection.set(!gearSection.get())} />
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
      <UnsavedChangesDialog question={question} lang={lang} />
    </div>
  );
}
