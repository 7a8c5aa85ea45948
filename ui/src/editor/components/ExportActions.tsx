import { useEffect, useSyncExternalStore } from 'react';
import { useEditorSelector, useEditorServices } from './editorContext';
import { ExportProgressOverlay } from './ExportProgressOverlay';

const labels = {
  en: { stl: 'Export to STL', dxf: 'Export to DXF 3D' },
  pt: { stl: 'Exportar para STL', dxf: 'Exportar para DXF 3D' },
} as const;

export interface ExportActionsProps {
  /** Told when an export starts and when it ends. */
  onRunningChange?: (running: boolean) => void;
}

/** The two export buttons and, while an export runs (from here or from a menu), its progress overlay. */
export function ExportActions({ onRunningChange }: ExportActionsProps) {
  const { exports } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const running = useSyncExternalStore(exports.subscribe, exports.running);
  const busy = running !== null;
  useEffect(() => onRunningChange?.(busy), [busy, onRunningChange]);

  return (
    <>
      <div className="editor-export-actions" data-testid="export-actions">
        <button type="button" data-testid="action-export-stl" disabled={busy} onClick={() => void exports.run('stl')}>{labels[lang].stl}</button>
        <button type="button" data-testid="action-export-dxf" disabled={busy} onClick={() => void exports.run('dxf')}>{labels[lang].dxf}</button>
      </div>
      {running && <ExportProgressOverlay format={running.format} progress={running.progress} lang={lang} />}
    </>
  );
}
