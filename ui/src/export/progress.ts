// Progress reports of an export, and the pause that lets the page paint them.

export type ExportPhase = 'building_mesh' | 'encoding_files' | 'zipping' | 'saving' | 'done';

export interface ExportProgress {
  phase: ExportPhase;
  /** 0 to 1. */
  progress: number;
  /** Bodies written so far and bodies in all; "encoding_files" only. */
  current?: number;
  total?: number;
}

export type ExportProgressCallback = (progress: ExportProgress) => void;

export function reportExportProgress(callback: ExportProgressCallback | null | undefined, progress: ExportProgress): void {
  if (typeof callback !== 'function') return;
  const p = Number.isFinite(progress.progress) ? Math.min(1, Math.max(0, progress.progress)) : 0;
  callback({ ...progress, progress: p });
}

/** The next animation frame, or a zero-delay timer where the page has none. */
export function yieldToNextFrame(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 0);
  });
}
