// The STL and DXF export as the editor runs it: one at a time, its progress observable by the overlay.
// The export code (three.js geometry, the writers, the archive) loads only when an export starts.

import type { ExportFileSaver, ExportFormat, ExportProgress } from '../export';
import type { EditorStore } from './editorStore';
import { exportFailedText, exportZipFileName } from './exportEntry';

export interface RunningExport {
  format: ExportFormat;
  progress: ExportProgress;
}

export interface ExportRunnerSeams {
  /** The desktop program's save roads, or null in web mode (a download). */
  saver: () => ExportFileSaver | null;
  alert(text: string): void;
}

export interface ExportRunner {
  /** Settled when the export is over; a second request while one runs does nothing. */
  run(format: ExportFormat): Promise<void>;
  running(): RunningExport | null;
  subscribe(listener: () => void): () => void;
}

const startingProgress: ExportProgress = { phase: 'building_mesh', progress: 0 };

export function createExportRunner(store: EditorStore, seams: ExportRunnerSeams): ExportRunner {
  let current: RunningExport | null = null;
  let busy = false;
  const listeners = new Set<() => void>();
  const set = (next: RunningExport | null) => {
    current = next;
    for (const listener of [...listeners]) listener();
  };
  return {
    async run(format) {
      if (busy) return;
      busy = true;
      // The train as it stands when the export is asked for; later edits do not reach it.
      const { editor, lang } = store.getState();
      set({ format, progress: startingProgress });
      try {
        const { exportDxfZip, exportRequestOf, exportStlZip } = await import('../export');
        const request = exportRequestOf({
          stages: editor.stages,
          couplings: editor.couplings,
          gearProfile: editor.gear.shared,
          hiddenParts: new Set(editor.hiddenParts),
          exportVisibleOnly: editor.preferences.exportVisibleOnly,
        });
        await (format === 'stl' ? exportStlZip : exportDxfZip)(request, {
          fileName: exportZipFileName(editor.filePath, lang),
          onProgress: (progress) => set({ format, progress }),
          alert: seams.alert,
          language: lang,
          saver: seams.saver(),
        });
      } catch (error) {
        console.error(`${format} export failed`, error);
        seams.alert(exportFailedText(format, lang));
      } finally {
        busy = false;
        set(null);
      }
    },
    running: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
