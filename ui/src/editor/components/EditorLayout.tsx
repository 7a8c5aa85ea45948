import { useEffect, type RefObject } from 'react';
import { useEditorSelector, useEditorServices, useFlag } from './editorContext';
import { EditorPanels } from './EditorPanels';
import { GearDataDialog } from './GearDataDialog';
import { ProjectFileInput } from './ProjectFileInput';
import { UnsavedChangesDialog } from './UnsavedChangesDialog';
import { useWindowTitle } from './useWindowTitle';

/** Raised on the window, and marked on the document root, once the editor has mounted. */
export const editorReadyEvent = 'girandel-editor-ready';

export interface EditorLayoutProps {
  /** Web mode's Open clicks it. */
  fileInput: RefObject<HTMLInputElement>;
}

/** The editor's panels with its dialogs and the hidden project file input. */
export function EditorLayout({ fileInput }: EditorLayoutProps) {
  const { question, project, gearSection } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const filePath = useEditorSelector((s) => s.editor.filePath);
  const gearDataExpanded = useFlag(gearSection);

  useEffect(() => {
    project.markSaved();
    document.documentElement.setAttribute('data-editor-ready', 'true');
    window.dispatchEvent(new Event(editorReadyEvent));
    return () => question.dispose();
  }, [project, question]);

  useWindowTitle(filePath, lang);

  return (
    <div className="editor-wrap">
      <ProjectFileInput ref={fileInput} onFile={(read, name) => void project.openChosenFile(read, name)} />
      <EditorPanels gearDataExpanded={gearDataExpanded} onToggleGearData={() => gearSection.set(!gearSection.get())} />
      <GearDataDialog />
      <UnsavedChangesDialog question={question} lang={lang} />
    </div>
  );
}
