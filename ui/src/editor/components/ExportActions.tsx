import { useRef, useState } from 'react';
import { exportDxfZip, exportRequestOf, exportStlZip, type ExportFileSaver, type ExportFormat, type ExportProgress } from '../../export';
import { pickBinaryFileSavePathDialog, saveBinaryFileToPath } from '../../shell/nativeCommands';
import { isDesktopShell } from '../../shell/shellInvoke';
import { exportFailedText, exportZipFileName } from '../exportEntry';
import { useEditorSelector, useEditorServices } from './editorContext';
import { ExportProgressOverlay } from './ExportProgressOverlay';

const desktopSaver: ExportFileSaver = {
  pickSavePath: ({ fileName, filterName, filterExtensions }) => pickBinaryFileSavePathDialog(fileName, { filterName, filterExtensions }),
  saveBytes: ({ path, bytes }) => saveBinaryFileToPath(path, bytes),
};

const labels = {
  en: { stl: 'Export to STL', dxf: 'Export to DXF 3D' },
  pt: { stl: 'Exportar para STL', dxf: 'Exportar para DXF 3D' },
} as const;

export interface ExportActionsProps {
  /** Told when an export starts and when it ends. */
  onRunningChange?: (running: boolean) => void;
}

/** The two export buttons and, while an export runs, its progress overlay. */
export function ExportActions({ onRunningChange }: ExportActionsProps) {
  const { store } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const [running, setRunning] = useState<{ format: ExportFormat; progress: ExportProgress } | null>(null);
  const busy = useRef(false);

  const run = async (format: ExportFormat) => {
    if (busy.current) return;
    busy.current = true;
    onRunningChange?.(true);
    // The train as it stands when the button is pressed; later edits do not reach this export.
    const { editor, lang: current } = store.getState();
    const request = exportRequestOf({
      stages: editor.stages,
      couplings: editor.couplings,
      gearProfile: editor.gear.shared,
      hiddenParts: new Set(editor.hiddenParts),
      exportVisibleOnly: editor.preferences.exportVisibleOnly,
    });
    const action = format === 'stl' ? exportStlZip : exportDxfZip;
    try {
      await action(request, {
        fileName: exportZipFileName(editor.filePath, current),
        onProgress: (progress) => setRunning({ format, progress }),
        alert: (message) => window.alert(message),
        language: current,
        saver: isDesktopShell() ? desktopSaver : null,
      });
    } catch (error) {
      console.error(`${format} export failed`, error);
      window.alert(exportFailedText(format, current));
    } finally {
      busy.current = false;
      setRunning(null);
      onRunningChange?.(false);
    }
  };

  return (
    <>
      <div className="editor-export-actions" data-testid="export-actions">
        <button type="button" data-testid="action-export-stl" disabled={running !== null} onClick={() => void run('stl')}>{labels[lang].stl}</button>
        <button type="button" data-testid="action-export-dxf" disabled={running !== null} onClick={() => void run('dxf')}>{labels[lang].dxf}</button>
      </div>
      {running && <ExportProgressOverlay format={running.format} progress={running.progress} lang={lang} />}
    </>
  );
}
